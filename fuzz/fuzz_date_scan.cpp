// The date-format detection of import files on any stamps: one trade per line, its entry and exit
// stamps separated by a tab. Whatever the dates, the decision is one of its kinds with what that
// kind needs: a format that reads every date, a question among at least two that do, or a reason.
#include "core/import_parsing.h"
#include "fuzz_support.h"
#include "importers/date_scan.h"

#include <QList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QStringList formats = tj::importDateFormatNames();
    const QString preferred = formats.at(data[0] % formats.size());
    const bool given = data[0] & 0x80;
    const bool canAsk = data[0] & 0x40;

    tj::DateScan scan(QDate(2026, 12, 16));
    const QStringList lines = QString::fromUtf8(fuzzBytes(data + 1, size - 1)).split(u'\n');
    int row = 1;
    for (const QString &line : lines) {
        const qsizetype tab = line.indexOf(u'\t');
        scan.addStamps(++row, QStringView(line).left(tab < 0 ? line.size() : tab),
                       tab < 0 ? QStringView() : QStringView(line).mid(tab + 1));
    }

    const QStringList fitting = scan.fittingFormats();
    for (const QString &format : fitting) {
        const tj::DateFormatEvidence *evidence = scan.evidenceOf(format);
        TJ_FUZZ_CHECK(evidence && evidence->fits);
        TJ_FUZZ_CHECK(!scan.firstDate(format).isValid() || scan.firstDate(format) <= scan.lastDate(format));
    }

    using Kind = tj::DateFormatDecision::Kind;
    const tj::DateFormatDecision decision = tj::decideDateFormat(scan, preferred, given, canAsk);
    switch (decision.kind) {
    case Kind::Use:
        TJ_FUZZ_CHECK(scan.datedRows() == 0 ? decision.format == preferred
                                            : fitting.contains(decision.format));
        break;
    case Kind::Ask:
        TJ_FUZZ_CHECK(canAsk && decision.candidates.size() >= 2 && !decision.message.isEmpty());
        for (const QString &candidate : decision.candidates)
            TJ_FUZZ_CHECK(fitting.contains(candidate));
        break;
    case Kind::Undecided:
        TJ_FUZZ_CHECK(!canAsk && decision.candidates.size() >= 2 && !decision.message.isEmpty());
        break;
    case Kind::Stop:
        TJ_FUZZ_CHECK(!decision.message.isEmpty());
        break;
    }
    return 0;
}
