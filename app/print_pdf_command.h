#pragma once
// hibinote --print-pdf OUT.pdf FILE [--dpi N]: prints a schedule into a PDF
// file through the same page printing as the print command, without a
// window. A protected schedule takes its password from the first line of
// standard input.

#include <QStringList>
#include <iosfwd>

namespace hibinote {

inline constexpr char kPrintPdfOption[] = "--print-pdf";

// args: the arguments after the program name. Messages go to err. Returns
// the exit code: 0 printed, 1 the file or its password refused or the PDF
// not written, 2 a bad command line.
int RunPrintPdf(const QStringList& args, std::istream& in, std::ostream& err);

}  // namespace hibinote
