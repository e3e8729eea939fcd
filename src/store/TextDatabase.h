#pragma once
// The text database "\data\base\base.txt": every stored table, one value per line in a fixed
// order, Windows-1251 with CR LF. Block A holds the names and notes, block B the grade
// entries, block C the lesson counts; 3,003,275 lines in all.
//
// Writing replaces the file only once the new one is complete and synced, never writing
// through a link that stands at its name. A file that ends too early, holds a line longer
// than 1 MB or a lesson count that is not a 32-bit integer is damaged: every reader then
// empties the stored tables, shows a message naming the file and the line and offers the
// update, as for a missing file; the file itself is left as it is.
#include <QString>

#include <functional>

#include "platform/ReplacingFile.h"
#include "store/GradeStore.h"

namespace store {

inline constexpr qint64 kBlockALines = qint64{kGroups} * (1 + kStudents + 2 * kSubjects);
inline constexpr qint64 kBlockBLines = kOcenkiSlots;
inline constexpr qint64 kBlockCLines = qint64{kGroups} * kSubjects;
inline constexpr qint64 kBaseLines = kBlockALines + kBlockBLines + kBlockCLines;

// What a reader hands back to the main window.
struct ReadActions {
    // Shows a message about a damaged file (the standard error message box).
    std::function<void(const QString& message)> showError;
    // The main window's update-button action: shows the update window, hides the main window.
    std::function<void()> offerUpdate;
};

// AppPath + "\data\base\base.txt", matched case-insensitively below AppPath.
QString basePath(const QString& appPath);

// Writes blocks A, B and C. A missing folder or a failed write is an ExternalFailure naming
// the path; the old file is then left as it was. A test makes the save fail through `calls`.
void SaveBase(const GradeStore& store, platform::FileCalls calls = {});

// Reads the file when it is a plain file; otherwise reads nothing and offers the update.
void ReadBase(GradeStore& store, const ReadActions& actions);

// Reads the file without looking it up first: a missing file is an ExternalFailure.
void ReloadBase(GradeStore& store, const ReadActions& actions);

// The hidden "test создания базы" button: writes blocks A and B only.
void SaveBaseTest(const GradeStore& store);

// The hidden "test чтения базы" button: reads blocks A and B only, without looking the file
// up first; the lesson counts keep their values unless the file is damaged.
void ReadBaseTest(GradeStore& store, const ReadActions& actions);

}  // namespace store
