#pragma once
// Reads a printed PDF back through the poppler tools (pdftotext, pdfinfo,
// pdffonts, pdfimages), so print tests check what is on the page.

#include <QString>
#include <QStringList>

namespace testsupport {

// Standard output of `tool args` ("" when it does not run or fails).
QString popplerOutput(const QString& tool, const QStringList& args);

}  // namespace testsupport
