#pragma once
// The bridge between the core's byte texts and Qt's strings: file and telegram
// text is 8-bit and shown as Latin-1; numbers use the system's decimal separator.

#include <QString>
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

// The system's decimal separator, as the core's number texts expect it.
char systemDecimalSeparator();

}  // namespace common
