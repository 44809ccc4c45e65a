// The tree-file loaders' LoaderHost and CommandReader inside a plug-in: each
// routine is the support library's routine of the same name, working on the
// command the host is running and on the host's current data folder.
#pragma once

#include <loaders/command_reader.h>
#include <loaders/loader_host.h>

// The one host and command reader of the plug-in, valid while the host runs
// one of its operations.
LoaderHost& PluginLoaderHost();
CommandReader& PluginCommandReader();
