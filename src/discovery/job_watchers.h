#pragma once

#include <map>
#include <string>
#include <vector>

namespace quaymark {

// Whether a process run with these arguments watches files and runs the server as a child of its
// own, which it starts again on a change: node --watch (and bun's and deno's), nodemon, node-dev,
// ts-node-dev, tsx watch, uvicorn or hypercorn --reload, flask run --reload or --debug, and
// Django's manage.py runserver. Such a watcher is its server's job: the server alone cannot run.
bool isWatcher(const std::vector<std::string>& arguments);

// Whether a process was started by a watcher as its server, by the mark a watcher leaves in its
// child's environment (node --watch's report of dependencies, Flask's and Django's reloaders').
bool isWatchersChild(const std::map<std::string, std::string>& environment);

} // namespace quaymark
