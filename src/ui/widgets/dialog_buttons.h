#pragma once

#include <QString>

class QDialog;
class QHBoxLayout;

namespace tj {

// The Save and Cancel buttons at the foot of an entry dialog, right-aligned: Save is the default
// button and accepts, Cancel rejects. The object names are the dialog's own.
QHBoxLayout *makeSaveCancelRow(QDialog *dialog, const QString &saveName, const QString &cancelName);

} // namespace tj
