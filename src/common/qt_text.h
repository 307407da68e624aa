#pragma once
// The bridge between the core's byte texts and Qt's strings: file and telegram
// text is 8-bit and shown as Latin-1; file names and passwords have their own
// encodings; numbers use the system's decimal separator.

#include <QFile>
#include <QString>
#include <filesystem>
#include <string>
#include <string_view>

namespace common {

inline QString toQt(std::string_view bytes)
{
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

inline std::string fromQt(const QString& text)
{
    const QByteArray b = text.toLatin1();
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

// A file or folder name in the file system's own encoding (never Latin-1,
// which would turn a folder named "prüf" into a name that does not exist).
inline std::filesystem::path pathFromQt(const QString& name)
{
    const QByteArray b = QFile::encodeName(name);
    return std::filesystem::path(std::string(b.constData(), static_cast<std::size_t>(b.size())));
}

// The bytes a typed password is hashed and checked as: UTF-8, so that every
// character counts ("€€€" is not "???").
inline std::string passwordBytes(const QString& typed) { return typed.toStdString(); }

// The system's decimal separator, as the core's number texts expect it.
char systemDecimalSeparator();

}  // namespace common
