// The core writes the file system's encoding itself (it links no Qt): it must
// give the bytes QFile::encodeName gives, or the file dialogs would list a
// name the writer never made.

#include "common/file_name_part.h"

#include <QFile>
#include <QString>
#include <gtest/gtest.h>

namespace {

TEST(FileNamePart, SameBytesAsQFileEncodeNameForEveryPrintableLatin1Character)
{
    for (int c = 0x20; c < 0x100; ++c) {
        if (common::IsControlCharacter(static_cast<char32_t>(c)) || c == '/')
            continue;
        const std::string settingsText(1, static_cast<char>(c));
        const QByteArray expected = QFile::encodeName(QString::fromLatin1(settingsText.data(), 1));
        EXPECT_EQ(common::FileNamePart(settingsText), expected.toStdString()) << c;
    }
}

}  // namespace
