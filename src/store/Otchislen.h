#pragma once
// The expulsion flags, read at start-up from the expulsion column of each listed group's
// personal-data workbook (PersonalSheet.h). Only an edition that knows expulsions has them;
// the two functions here answer for the other one too.
#include <QString>

#include <functional>

#include "platform/Regional.h"
#include "platform/xls/Application.h"
#include "store/GradeStore.h"
#include "store/PersonalSheet.h"

namespace store {

// Reads the flags of the named students of every group up to the first empty group name,
// through one hidden spreadsheet instance that it quits at the end. A missing or unreadable
// workbook is an ExternalFailure naming it. A group name that cannot name a folder is told
// through reportRefused and that group keeps empty flags. In an edition without expulsions it
// does nothing at all: no spreadsheet instance, no workbook.
void LoadOtchislen(GradeStore& store, const platform::xls::ApplicationFactory& spreadsheets,
                   const platform::Regional& regional,
                   const std::function<void(const QString& message)>& reportRefused);

// Whether student s of group g is flagged as expelled: the flag is the mark, compared exactly.
// Always false in an edition without expulsions, where the indexes are not even looked at.
inline bool isExpelled(const GradeStore& store, qint32 g, qint32 s) {
    return store.knowsExpulsions() && store.Otchislen(g, s) == personalsheet::kExpelled;
}

}  // namespace store
