#include "store/field_rules.h"

namespace tj {

QString requiredFieldMessage(const QString &label)
{
    return QStringLiteral("Field '%1' must have a value").arg(label);
}

bool isEmptyValue(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return true;
    if (value.typeId() == QMetaType::QString)
        return value.toString().trimmed().isEmpty();
    return false;
}

QString cutToWidth(const QString &text, int width)
{
    if (text.size() <= width)
        return text;
    qsizetype keep = qMax(0, width);
    // Never keep the first half of a surrogate pair: alone it is no character, and SQLite would
    // store it as invalid UTF-8.
    if (keep > 0 && text.at(keep - 1).isHighSurrogate())
        --keep;
    return text.left(keep);
}

} // namespace tj
