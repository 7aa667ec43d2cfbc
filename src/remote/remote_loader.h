// Where a program finds the remote's plugin (remote_plugin.h), and loading it. The panel loads
// it for --remote and orvane-ctl for serve; nothing else loads it, so the rest of their runs
// map none of the remote's libraries.
//
// Decisions:
//  - The plugin is loaded only from places compiled into the program as absolute paths: the
//    build folder it was built in, and the prefixes it installs to (CMAKE_INSTALL_PREFIX, and
//    /usr where the Debian package puts it), each at LIBDIR/orvane/plugins/orvane-remote.so.
//    Never from a place worked out from where the running program sits, nor along the PATH,
//    LD_LIBRARY_PATH or Qt's plugin paths: a copy of the program in a folder that anyone can
//    write to would otherwise load whatever was planted beside it.
//  - Which of those places is the program's own is told by the running file as the kernel
//    names it (/proc/self/exe, links resolved), compared as text with the program file of
//    each place. The build folder's plugin is taken only by the build folder's own program
//    file: an installed program never takes it, even where the build folder's path (compiled
//    into every build, the package's too) names a folder that another user made on this
//    machine. The compiled-in path is compared as it stands, never resolved at run time, so a
//    link planted on that path proves nothing either.
//  - A program that runs from anywhere else (a copy) takes the first installed plugin there is,
//    or says that the remote is not installed. A place of its own without the plugin is told
//    as such, not made up for from another place.
//  - A plugin is checked before it is loaded: it must be a plugin of the remote, made by the
//    same build (its metadata carries a key of the program's own sources, ORVANE_REMOTE_ABI),
//    because the plugin runs the program's own code on the program's own panel. The metadata is
//    read from the file; none of the plugin's code runs until it passed.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "remote/remote_plugin.h"

namespace orvane::remote {

// A place the program runs from: the program's file there, and the plugin's, both absolute.
struct RemoteHome {
  std::string program;
  std::string plugin;
  bool installed = false;  // an install prefix; the build folder otherwise
};

// The places of `program` ("orvane-panel", "orvane-ctl") compiled into this build: the build
// folder first, then the install prefixes.
std::vector<RemoteHome> RemoteHomes(const std::string& program);

// The plugin that the program running from the file `self` loads, as the decisions above tell;
// empty, with why in `error`, when there is none.
std::string ChooseRemotePlugin(const std::string& self, std::span<const RemoteHome> homes,
                               const std::function<bool(const std::string&)>& exists,
                               std::string& error);

// Loads the plugin file `file` once it proved to be this build's remote; nullptr, with why in
// `error`, otherwise.
RemotePlugin* LoadRemotePlugin(const std::string& file, std::string& error);

// Finds and loads the remote's plugin for `program`, the program that runs now.
RemotePlugin* LoadRemote(const std::string& program, std::string& error);

}  // namespace orvane::remote
