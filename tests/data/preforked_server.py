# A pre-forked server as gunicorn runs one: the parent listens on the address given
# ("127.0.0.1:0"), forks three workers that share the socket, prints the bound port and starts a
# new worker for each that ends. On SIGTERM it stops its workers and ends once they have.
import os
import signal
import socket
import sys

host, port = sys.argv[1].rsplit(":", 1)
listener = socket.socket()
listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
listener.bind((host, int(port)))
listener.listen(16)

workers = set()
stopping = False


def start_worker():
    # A worker's SIGTERM waits until its own disposition is set, so none is lost to the parent's
    # handler.
    signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGTERM})
    pid = os.fork()
    if pid == 0:
        signal.signal(signal.SIGTERM, signal.SIG_DFL)
        signal.pthread_sigmask(signal.SIG_UNBLOCK, {signal.SIGTERM})
        while True:
            signal.pause()
    workers.add(pid)
    signal.pthread_sigmask(signal.SIG_UNBLOCK, {signal.SIGTERM})


def stop_workers():
    for pid in workers:
        try:
            os.kill(pid, signal.SIGTERM)
        except ProcessLookupError:
            pass


def stop(*_):
    global stopping
    stopping = True
    stop_workers()


signal.signal(signal.SIGTERM, stop)
for _ in range(3):
    start_worker()
print(listener.getsockname()[1], flush=True)
while workers:
    pid, _ = os.wait()
    workers.discard(pid)
    # One started just before the stop is stopped too.
    if stopping:
        stop_workers()
    else:
        start_worker()
