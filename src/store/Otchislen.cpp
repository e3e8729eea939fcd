#include "store/Otchislen.h"

#include "platform/Failure.h"
#include "platform/Text.h"
#include "store/GroupFiles.h"

namespace store {

void LoadOtchislen(GradeStore& store, const platform::xls::ApplicationFactory& spreadsheets,
                   const platform::Regional& regional,
                   const std::function<void(const QString& message)>& reportRefused) {
    if (!store.knowsExpulsions()) {
        return;
    }
    auto excel = spreadsheets.create();
    excel.setVisible(false);
    excel.setSheetsInNewWorkbook(1);
    for (qint32 g = 1; g <= kGroups; ++g) {
        const QString group = store.GroupName(g);
        if (group.isEmpty()) {
            break;
        }
        QString path;
        try {
            path = store::personalWorkbook(store.AppPath, group);
        } catch (const platform::NameRefused& refused) {
            reportRefused(refused.message());
            continue;
        }
        // The workbooks stay open until Quit; the one opened last holds the active sheet.
        excel.Workbooks().Open(path);
        for (qint32 s = 1; s <= kStudents; ++s) {
            if (store.StudName(g, s).isEmpty()) {
                break;
            }
            // Trimmed, unlike the record window's exact reading of the same cell: a mark with
            // blanks beside it counts as expelled here and shows no mark there.
            const auto value =
                excel.ActiveSheet()
                    .Cells(personalsheet::studentRow(s), personalsheet::kExpulsionColumn)
                    .Value();
            store.setOtchislen(g, s, platform::trimSpaces(regional.toText(value)));
        }
    }
    excel.Quit();
}

}  // namespace store
