/*
 * Parses a tool's arguments and runs the command they name. RunToolCommand finds the command by
 * the first argument, has ParseCommandLine sort the rest into options and operands, and calls the
 * command's function only when the operand count fits. Complaints travel as strings, empty meaning
 * success, and end in the usage callback. Names that come from outside pass through
 * EscapeForMessage before they are shown, so control characters and broken UTF-8 reach the
 * terminal only as hex.
 */
#include "model/command_line.h"

#include <cstdint>
#include <cstdio>
#include <iostream>

#include "resources/file_messages.h"
#include "model/password.h"
#include "model/schedule_doc.h"
#include "model/tool_main.h"

namespace hibinote {

namespace {

const COptionSpec* FindOption(std::span<const COptionSpec> options, std::string_view name) {
  for (const COptionSpec& option : options) {
    if (name == option.m_pszName) return &option;
  }
  return nullptr;
}

// Length of the valid UTF-8 sequence at text[at], or 0 (overlong forms,
// surrogates and values past U+10FFFF are not valid).
size_t Utf8Length(std::string_view text, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(at);
  size_t length = 0;
  uint32_t code = 0;
  if (lead < 0x80) return 1;
  // 0xC0 and 0xC1 could only start overlong forms, and leads above 0xF4 only values past U+10FFFF,
  // so they fall through to 0.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
  } else {
    return 0;
  }
  // Tested before the loop, which would otherwise read past the end of a text cut off inside a
  // sequence.
  if (text.size() - at < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(at + i) & 0x3F);
  }
  // The lead byte alone does not settle these: E0 80 80 has the right shape but decodes to 0,
  // below the 0x800 where three-byte forms begin.
  if ((length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
      (length == 4 && (code < 0x10000 || code > 0x10FFFF))) {
    return 0;
  }
  return length;
}

void AppendHex(std::string& out, uint8_t value) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\x";
  out += kHex[value >> 4];
  out += kHex[value & 0x0F];
}

}  // namespace

std::string ParseCommandLine(const std::vector<std::string>& args, std::span<const COptionSpec> options,
                             CCommandLine& out) {
  out = {};
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // "-" alone names standard input or output.
    if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
      out.m_operands.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    const size_t equals = arg.find('=');
    // Without an equals sign find gives npos, and substr then takes the whole argument.
    const std::string name = arg.substr(0, equals);
    const COptionSpec* option = FindOption(options, name);
    // Escaped here because the name is still arbitrary text; the messages below show only names
    // found in the table.
    if (option == nullptr) return "unknown option '" + EscapeForMessage(name) + "'";
    if (out.Has(name)) return "option '" + name + "' given twice";
    if (!option->m_bTakesValue) {
      if (equals != std::string::npos) return "option '" + name + "' takes no value";
      out.m_options[name] = "";
    } else if (equals != std::string::npos) {
      out.m_options[name] = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      // The next argument is the value whatever it looks like, even "--" or another option's name,
      // and the increment keeps the loop from reading it again.
      out.m_options[name] = args[++i];
    } else {
      return "option '" + name + "' needs a value";
    }
  }
  return "";
}

std::string EscapeForMessage(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (size_t at = 0; at < name.size();) {
    const size_t length = Utf8Length(name, at);
    const auto lead = static_cast<uint8_t>(name[at]);
    // A bad byte is escaped alone and scanning resumes at the next one, so valid text after it
    // stays readable. A newline becomes \x0a.
    if (length == 0 || lead < 0x20 || lead == 0x7F) {
      AppendHex(out, lead);
      ++at;
      continue;
    }
    // C1 controls, U+0080 to U+009F, are two bytes from 0xC2 0x80.
    if (length == 2 && lead == 0xC2 && static_cast<uint8_t>(name[at + 1]) < 0xA0) {
      AppendHex(out, lead);
      AppendHex(out, static_cast<uint8_t>(name[at + 1]));
      at += 2;
      continue;
    }
    // Doubled so that a name really containing the characters \x0a cannot be mistaken for an
    // escaped newline.
    if (lead == '\\') {
      out += "\\\\";
    } else {
      out.append(name.substr(at, length));
    }
    at += length;
  }
  return out;
}

int ReportFileError(const CFileResult& result) {
  std::cerr << FormatFileMessage(result.m_eError, EscapeForMessage(result.m_strPath)) << "\n";
  return 1;
}

bool PasswordGiven(const CSceduleDoc& doc, bool fromStdin) {
  // Without a password nothing is read from standard input; with one, the answer is false unless
  // the caller allowed reading it there.
  if (doc.m_strPassword.empty()) return true;
  return fromStdin && PasswordAccepted(doc, ReadPasswordLine(std::cin));
}

int RunToolCommand(std::span<const CToolCommand> commands, const std::vector<std::string>& args,
                   FnUsage usage) {
  if (args.empty()) return usage("no command given");
  const std::string& name = args[0];
  const CToolCommand* command = nullptr;
  for (const CToolCommand& c : commands) {
    if (name == c.m_pszName) command = &c;
  }
  if (command == nullptr) return usage("unknown command '" + EscapeForMessage(name) + "'");
  CCommandLine line;
  const std::string complaint =
      ParseCommandLine(std::vector<std::string>(args.begin() + 1, args.end()), command->m_options, line);
  if (!complaint.empty()) return usage(complaint);
  // Handled before the operand count, so that --help works without operands; a parsing complaint
  // still comes first.
  if (command->m_pszHelp != nullptr && line.Has("--help")) return PrintHelp(command->m_pszHelp);
  if (line.m_operands.size() != command->m_nOperands) {
    const std::string wanted = command->m_nOperands == 1 ? std::string("one FILE")
                                                         : std::to_string(command->m_nOperands) + " operands";
    return usage("'" + name + "' takes exactly " + wanted);
  }
  return command->m_pfnRun(line, usage);
}

}  // namespace hibinote
