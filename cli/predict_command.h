#pragma once
// hibinote-cli predict: the completion forecast of one item, exactly as the
// prediction dialog shows it, in UTF-8.

#include <functional>
#include <string>
#include <vector>

namespace hibinote {

// args: what follows "predict": [--password-stdin] FILE INDEX
// [--now "YYYY-MM-DD HH:MM"]. usage reports a usage error and returns its
// exit code. Returns the tool's exit code.
int RunPredict(const std::vector<std::string>& args, const std::function<int(const std::string&)>& usage);

}  // namespace hibinote
