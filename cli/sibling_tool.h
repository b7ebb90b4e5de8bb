#pragma once
// Commands whose libraries would slow every start of hibinote-cli run in
// a tool of their own in the same folder (sync: libcurl and libxml2).

namespace hibinote {

// Replaces this process by the tool, with the same arguments after the
// program name; returns only when the tool cannot be started (after saying
// why), with exit 1.
int RunSiblingTool(const char* toolName, char** argv);

}  // namespace hibinote
