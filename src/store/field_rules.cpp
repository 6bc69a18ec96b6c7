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
    return text.size() > width ? text.left(width) : text;
}

} // namespace tj
