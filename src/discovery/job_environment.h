#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace quaymark {

using Environment = std::map<std::string, std::string>;

// A variable that ties a process to the one that started it: node's IPC channel (and its watch
// mode's report over it, the cluster's worker id), Flask's and Django's reloader marks, the
// sockets systemd passed on. In any other process it names a channel that is not there, so no
// command the app starts inherits one.
bool isChannelVariable(std::string_view name);

// A variable of the terminal, shell or desktop session a command ran in (TERM, WINDOWID, PWD,
// SHLVL, HOME, USER, SHELL, DISPLAY, the bus addresses, XDG_...) or a token handed to the one
// process it was meant for (DESKTOP_STARTUP_ID, INVOCATION_ID...), which says nothing of the
// command itself.
bool isSessionVariable(std::string_view name);

// Whether a variable's name says it holds a secret: it holds "token", "secret", "key", "pass",
// "pwd", "auth", "credential" or "private", in any letter case. Such a variable is never written
// to a stored file.
bool namesSecret(std::string_view name);

// Whether a value carries a password in a URL ("postgres://user:secret@host/db"). Never stored
// either.
bool holdsCredential(std::string_view value);

// The variables a job was started with that a command started in the login shell would not find
// as they are (absent from `login`, or with another value there), each as a "NAME=value" word
// for a shell, the value quoted as a command's arguments are, in the order of their names. Left
// out: names a shell cannot assign, channel, session and secret variables, values that carry a
// credential, and values holding a line break or another control character, which a one-line
// command cannot carry.
std::vector<std::string> jobVariables(const Environment& job, const Environment& login);

} // namespace quaymark
