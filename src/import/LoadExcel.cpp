#include "import/LoadExcel.h"

#include <bit>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "import/SubjectSheet.h"
#include "import/WorkbookPrefetch.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "store/GroupFiles.h"
#include "store/TextDatabase.h"

namespace gradeimport {
namespace {

using namespace subjectsheet;

const QString kInfoSheet = QStringLiteral("INFO");
constexpr int kSheetsInNewWorkbook = 31;
constexpr int kGroupNameLength = 10;

using platform::xls::Application;
using platform::xls::Worksheet;

// The text of a cell as the import stores and compares it: the standard conversion, then the
// spaces at both ends removed. A register repeats a handful of grades thousands of times, so
// the text of each number is worked out once.
class CellText {
public:
    explicit CellText(const platform::Regional& regional) : regional_(regional) {}
    QString operator()(const Worksheet& sheet, int row, int column) {
        const platform::Value value = sheet.Cells(row, column).Value();
        if (value.kind() != platform::Value::Kind::Number) {
            return platform::trimSpaces(regional_.toText(value));
        }
        const auto bits = std::bit_cast<std::uint64_t>(value.asNumber());
        auto known = numbers_.find(bits);
        if (known == numbers_.end()) {
            known = numbers_.emplace(bits, platform::trimSpaces(regional_.toText(value))).first;
        }
        return known->second;
    }

private:
    const platform::Regional& regional_;
    std::unordered_map<std::uint64_t, QString> numbers_;
};

void readInfo(store::GradeStore& store, const Worksheet& sheet, CellText& text, qint32 g) {
    for (qint32 k = 1; k <= store::kSubjects; ++k) {
        store.setPredmName(g, k, text(sheet, k + 1, 1));
        store.setPredmInfo(g, k, text(sheet, k + 1, 2));
    }
}

void readSubject(store::GradeStore& store, const Worksheet& sheet, CellText& text, qint32 g,
                 qint32 k) {
    // Row 2 is the same for every student, so it is read once: the absence entry of each
    // lesson column, up to the first empty header.
    std::vector<QString> absences;
    for (int c = kFirstLesson; c <= kLastLesson; ++c) {
        const QString header = text(sheet, kHeaderRow, c);
        if (header.isEmpty()) {
            break;
        }
        absences.push_back(kAbsent + u'(' + header + u')');
    }
    const int lessons = static_cast<int>(absences.size());
    for (qint32 s = 1; s <= store::kStudents; ++s) {
        const int row = s + kFirstStudentRow - 1;
        const QString name = text(sheet, row, kNameColumn);
        if (name.isEmpty()) {
            break;
        }
        store.setStudName(g, s, name);
        qint32 e = 1;
        for (int lesson = 0; lesson < lessons && e <= store::kEntries; ++lesson) {
            const QString cell = text(sheet, row, kFirstLesson + lesson);
            if (cell.isEmpty()) {
                continue;
            }
            // The table holds 100 entries of a student in a subject; later ones are dropped.
            store.setOcenki(g, s, k, e, cell == kAbsent ? absences[lesson] : cell);
            ++e;
        }
    }
    store.setLessonCount(g, k, lessons);
}

void readWorkbook(store::GradeStore& store, Application& excel, CellText& text, qint32 g,
                  platform::xls::Workbook book) {
    excel.Workbooks().Open(std::move(book));
    excel.Sheets(kInfoSheet).Select();
    readInfo(store, excel.ActiveSheet(), text, g);
    for (qint32 k = 1; k <= store::kSubjects; ++k) {
        const QString subject = store.PredmName(g, k);
        if (subject.isEmpty()) {
            break;
        }
        excel.Sheets(subject).Select();
        readSubject(store, excel.ActiveSheet(), text, g, k);
    }
    excel.Workbooks().Close();
}

// The index of entry n; an entry outside the table is refused.
std::size_t slot(qint32 n) {
    if (n < 1 || n > kXlsFiles) {
        throw store::IndexRefused(
            QStringLiteral("Обращение к XlsFiles(%1) отклонено: номер вне пределов 1..%2.")
                .arg(n)
                .arg(kXlsFiles));
    }
    return static_cast<std::size_t>(n - 1);
}

}  // namespace

const QString& XlsFileTable::operator()(qint32 n) const {
    return names_[slot(n)];
}

void XlsFileTable::set(qint32 n, const QString& name) {
    names_[slot(n)] = name;
}

void XlsFileTable::clear() {
    names_.fill(QString());
}

std::optional<QString> groupNameOf(const QString& fileName) {
    const qsizetype dot = fileName.left(kGroupNameLength).indexOf(u'.');
    if (dot < 0) {
        return std::nullopt;
    }
    return fileName.left(dot);
}

void readWorkbooks(store::GradeStore& store, const platform::xls::ApplicationFactory& spreadsheets,
                   const platform::Regional& regional, const XlsFileTable& XlsFiles) {
    for (qint32 g = 1; g <= kXlsFiles; ++g) {
        if (XlsFiles(g).isEmpty()) {
            continue;
        }
        if (const auto name = groupNameOf(XlsFiles(g))) {
            store.setGroupName(g, *name);
        }
    }

    // The paths up to the first free entry. A name that cannot be joined stops the import
    // when its turn comes, after the workbooks before it have been read into the tables but
    // before the text database is written.
    std::vector<QString> paths;
    std::optional<QString> refused;
    for (qint32 g = 1; g <= kXlsFiles && !XlsFiles(g).isEmpty(); ++g) {
        try {
            paths.push_back(
                platform::Path(store::gradeWorkbookFolder(store.AppPath)).name(XlsFiles(g)));
        } catch (const platform::NameRefused&) {
            refused = XlsFiles(g);
            break;
        }
    }
    WorkbookPrefetch books(paths);

    Application excel = spreadsheets.create();
    excel.setVisible(true);
    excel.setSheetsInNewWorkbook(kSheetsInNewWorkbook);
    CellText text(regional);
    for (std::size_t i = 0; i < books.size(); ++i) {
        readWorkbook(store, excel, text, static_cast<qint32>(i) + 1, books.take(i));
    }
    if (refused) {
        throw platform::NameRefused(
            QStringLiteral("Имя «%1» не может быть именем файла: обновление остановлено на этой "
                           "книге, файл базы не изменён.")
                .arg(*refused));
    }
    excel.Quit();
}

void LoadExcel(store::GradeStore& store, const platform::xls::ApplicationFactory& spreadsheets,
               const platform::Regional& regional, const XlsFileTable& XlsFiles) {
    readWorkbooks(store, spreadsheets, regional, XlsFiles);
    store::SaveBase(store);
}

}  // namespace gradeimport
