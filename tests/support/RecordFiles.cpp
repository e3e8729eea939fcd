/*
 * Writes the files of one group's student records for a test: a workbook described cell by cell
 * through XlsBook, and a JPEG filled with one colour. Both functions make the group's folder
 * themselves and throw std::runtime_error when a step fails, so a test does not go on with half
 * its data.
 */
#include "support/RecordFiles.h"

#include <QDir>
#include <QImage>

#include <stdexcept>

#include "support/XlsFixture.h"

namespace testsupport {

QString writePersonalWorkbook(const QString& folder, const QString& group,
                              const std::vector<PersonRow>& students, const QString& heading) {
    XlsBook book;
    auto& sheet = book.sheet(QStringLiteral("Лист1"));
    sheet.text(1, 2, QStringLiteral("Личные данные студентов группы ") + group);
    sheet.text(2, 2, heading);
    int row = 3;
    for (const PersonRow& student : students) {
        sheet.text(row, 2, student.name);
        // Item i goes to column 4 + i, so six items fill columns 4 to 9. A seventh would land in
        // column 10, which belongs to the funding letter.
        for (int i = 0; i < student.record.size(); ++i) {
            sheet.text(row, 4 + i, student.record[i]);
        }
        if (!student.funding.isEmpty()) {
            sheet.text(row, 10, student.funding);
        }
        if (!student.expelled.isEmpty()) {
            sheet.text(row, 11, student.expelled);
        }
        ++row;
    }
    const QString dir = folder + "/data/info/" + group;
    // mkpath also succeeds when the folder already exists, so a group can be written again.
    if (!QDir().mkpath(dir)) {
        throw std::runtime_error("cannot make " + dir.toStdString());
    }
    const QString path = dir + "/" + group + ".xls";
    book.write(path);
    return path;
}

void writePhoto(const QString& folder, const QString& group, const QString& fileName,
                QSize pixels, const QColor& colour) {
    const QString dir = folder + "/data/info/" + group + "/foto";
    QImage picture(pixels, QImage::Format_RGB32);
    picture.fill(colour);
    if (!QDir().mkpath(dir) || !picture.save(dir + "/" + fileName, "JPEG")) {
        throw std::runtime_error("cannot write the picture " + fileName.toStdString());
    }
}

}  // namespace testsupport
