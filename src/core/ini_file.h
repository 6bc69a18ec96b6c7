#pragma once

#include <QString>

#include <optional>

namespace tj {

// One INI text file, read and written the way the program's settings files need it: sections and
// keys are found without regard to letter case, values come back without their surrounding
// blanks, and every write goes to the file at once (the whole file is read, changed and written
// back, keeping every other section, key, comment and their order). The object holds nothing but
// the path, so several readers and writers of the same file always see its current content.
class IniFile
{
public:
    explicit IniFile(const QString &path);

    QString path() const { return m_path; }

    // The value of the key, or nothing when the file, the section or the key is missing. A key
    // that is present with an empty value gives the empty text.
    std::optional<QString> value(const QString &section, const QString &key) const;
    QString readString(const QString &section, const QString &key, const QString &defaultValue) const;

    // Writes key=value into the section (adding the section or the key when missing). Line breaks
    // in the value are written as blanks, so a value can never add lines of its own. On failure
    // the error is "Unable to write to " and the file's path.
    bool writeString(const QString &section, const QString &key, const QString &value, QString *error);

    // Booleans written as "-1" and "0"; read leniently (see parseBoolText). A missing key reads as
    // the default; an unreadable value fails with "'%s' is not a valid boolean value".
    bool readBool(const QString &section, const QString &key, bool defaultValue, bool *value,
                  QString *error) const;
    bool writeBool(const QString &section, const QString &key, bool value, QString *error);

private:
    QString m_path;
};

// "True"/"False" in any letter case, or an integer (decimal, or hexadecimal after "$" or "0x"),
// non-zero meaning true. Anything else, the empty text included, gives nothing.
std::optional<bool> parseBoolText(const QString &text);
QString boolText(bool value); // "-1" or "0"
QString invalidBoolMessage(const QString &text);

// A whole 32-bit integer: optional sign and decimal digits, or hexadecimal after "$" or "0x"
// (at most 8 digits). Values outside the 32-bit range (signed or unsigned) give nothing.
std::optional<qint64> parseIntegerText(const QString &text);

} // namespace tj
