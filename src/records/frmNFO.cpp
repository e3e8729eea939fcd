#include "records/frmNFO.h"

#include <cmath>
#include <iterator>

#include "platform/Files.h"
#include "platform/Text.h"
#include "program/Program.h"
#include "store/GroupFiles.h"
#include "store/PersonalSheet.h"

namespace sheet = store::personalsheet;

namespace {

constexpr int kPhotoWidth = 2775;  // twips

// The funding letter, compared exactly.
QString fundingWord(const QString& letter) {
    struct Funding {
        const char16_t* letter;
        const char16_t* word;
    };
    static constexpr Funding kFunding[] = {
        {u"б", u"бюджетник"},
        {u"к", u"коммерсант"},
        {u"н", u"направленец"},
    };
    for (const Funding& f : kFunding) {
        if (letter == QStringView(f.letter)) {
            return QString::fromUtf16(f.word);
        }
    }
    return QStringLiteral("недоступно");
}

}  // namespace

frmNFO::frmNFO(Program& program)
    : Form(program.runtime(), QStringLiteral("frmNFO")), program_(program) {}

void frmNFO::build(forms::Window& w) {
    const bool current = program_.current();
    // The earlier edition's window is taller, with the list and the photo above the record.
    const auto at = [current](forms::Place now, forms::Place earlier) {
        return current ? now : earlier;
    };

    w.setCaption(QStringLiteral("Информация о студенте"));
    w.setClientSize(10575, current ? 5910 : 8160);
    w.setBorder(forms::Border::Sizable);
    w.setStartPosition(current ? forms::StartPosition::CenterScreen
                               : forms::StartPosition::Default);

    if (current) {
        cmdIZM = w.addButton(QStringLiteral("cmdIZM"), QStringLiteral("Изменить данные"),
                             {8040, 120, 2295, 495}, [this] { cmdIZM_Click(); });
    }
    const forms::Place list = at({120, 240, 2655, 1425}, {120, 480, 4095, 3375});
    studLIST = w.add<forms::ListBox>(QStringLiteral("studLIST"), list.left, list.top, list.width,
                                     list.height);
    studLIST->onClick([this] { studLIST_Click(); });
    F = w.addLabel(QStringLiteral("F"), QStringLiteral("ДРН-125"),
                   at({1200, 0, 735, 255}, {1200, 120, 735, 255}));
    if (current) {
        lblOTCH = w.addLabel(QStringLiteral("lblOTCH"), QString(), {3960, 240, 2175, 375});
        lblOTCH->setForeColor(QColor(255, 0, 0));
        lblOTCH->setFont(forms::sansSerif(12, true));
    }
    const forms::Place photo = at({120, 1800, 2775, 3975}, {120, 3960, 2775, 3975});
    imgFOTO = w.add<forms::Image>(QStringLiteral("imgFOTO"), photo.left, photo.top, photo.width,
                                  photo.height);
    imgFOTO->setStretch(false);

    Метка1 = w.addLabel(QStringLiteral("Метка1"), QStringLiteral("Студент(ка):"),
                        at({3000, 960, 975, 255}, {3120, 4200, 975, 255}));
    labFIO = w.addLabel(QStringLiteral("labFIO"), QStringLiteral("labFIO"),
                        at({4080, 960, 6135, 255}, {4200, 4200, 6135, 255}));
    Метка5 = w.addLabel(QStringLiteral("Метка5"), QStringLiteral("Место жительства в Омске"),
                        at({3000, 1440, 1095, 735}, {3120, 4680, 1095, 735}));
    labADRESomsk = w.addLabel(QStringLiteral("labADRESomsk"), QStringLiteral("labADRESomsk"),
                              at({4200, 1440, 6015, 735}, {4320, 4680, 6015, 735}));
    Метка3 = w.addLabel(QStringLiteral("Метка3"), QStringLiteral("Домашний адрес:"),
                        at({3000, 2400, 975, 495}, {3120, 5640, 975, 495}));
    labADRES = w.addLabel(QStringLiteral("labADRES"), QStringLiteral("labADRESS"),
                          at({4080, 2400, 6135, 495}, {4200, 5640, 6135, 495}));
    if (current) {
        Label1 = w.addLabel(QStringLiteral("Label1"), QStringLiteral("Отметка:"),
                            {3000, 3120, 975, 375});
        lblOTM =
            w.addLabel(QStringLiteral("lblOTM"), QStringLiteral("lblOTM"), {4080, 3120, 6255, 375});
    }
    const int parents = current ? 3720 : 6480;
    const int mother = current ? 4200 : 6960;
    const int father = current ? 4800 : 7560;
    Метка7 =
        w.addLabel(QStringLiteral("Метка7"), QStringLiteral("Родители"), {4680, parents, 975, 255});
    Метка14 = w.addLabel(QStringLiteral("Метка14"), QStringLiteral("Место работы"),
                         {8040, parents, 1335, 255});
    Метка8 =
        w.addLabel(QStringLiteral("Метка8"), QStringLiteral("мать:"), {3000, mother, 615, 375});
    labMOTHER = w.addLabel(QStringLiteral("labMOTHER"), QStringLiteral("labMOTHER"),
                           {3840, mother, 2775, 375});
    labMotherR = w.addLabel(QStringLiteral("labMotherR"), QStringLiteral("labMotherR"),
                            {6840, mother, 3615, 375});
    Метка9 =
        w.addLabel(QStringLiteral("Метка9"), QStringLiteral("отец:"), {3000, father, 615, 375});
    labFather = w.addLabel(QStringLiteral("labFather"), QStringLiteral("labFather"),
                           {3840, father, 2775, 375});
    labFatherR = w.addLabel(QStringLiteral("labFatherR"), QStringLiteral("labFatherR"),
                            {6840, father, 3615, 375});
}

platform::xls::Application& frmNFO::startExcel(bool visible) {
    const QString path = store::personalWorkbook(program_.store.AppPath, NfoGroup);
    NfoExcel = program_.spreadsheets().create();
    NfoExcel->setVisible(visible);
    NfoExcel->setSheetsInNewWorkbook(1);
    NfoExcel->Workbooks().Open(path);
    return *NfoExcel;
}

QString frmNFO::cellText(int row, int column) {
    return program_.regional().toText(NfoExcel->ActiveSheet().Cells(row, column).Value());
}

void frmNFO::LoadNFO(const QString& group) {
    load();
    // A group name that cannot name a folder is refused before anything changes.
    platform::checkDataName(group);
    NfoGroup = group;
    F->setCaption(NfoGroup);
    auto& excel = startExcel(false);
    // Without a heading over the names the workbook lists nobody.
    if (!platform::trimSpaces(cellText(sheet::kHeaderRow, sheet::kNameColumn)).isEmpty()) {
        for (int row = sheet::kFirstStudentRow;; ++row) {
            const QString name = cellText(row, sheet::kNameColumn);
            if (platform::trimSpaces(name).isEmpty()) {
                break;
            }
            studLIST->addItem(name);
        }
    }
    excel.Quit();
}

void frmNFO::SetFocus2Stud(const QString& name) {
    load();
    for (int row = 0; row < studLIST->listCount(); ++row) {
        if (studLIST->list(row) == name) {
            studLIST->setListIndex(row);
            return;
        }
    }
}

void frmNFO::showStudent(qint32 g, qint32 s) {
    const auto& store = program_.store;
    LoadNFO(store.GroupName(g));
    SetFocus2Stud(store.StudName(g, s));
    show();
}

int frmNFO::recordRow(const QString& name) {
    const QString wanted = platform::trimSpaces(name);
    // The names end where LoadNFO's list ends: at the first empty or blank name cell. The
    // search starts on the heading row.
    for (int row = sheet::kHeaderRow;; ++row) {
        const QString cell = platform::trimSpaces(cellText(row, sheet::kNameColumn));
        if (cell.isEmpty()) {
            return 0;
        }
        if (cell == wanted) {
            return row;
        }
    }
}

QString frmNFO::photoPath(const QString& name) const {
    const QString& appPath = program_.store.AppPath;
    // A name that cannot name a file of the photo folder has no photo of its own.
    const QString own = name + QStringLiteral(".jpg");
    if (platform::isDataName(own)) {
        QString path = store::photoFile(appPath, NfoGroup, own);
        if (platform::isPlainFile(path)) {
            return path;
        }
    }
    return store::photoFile(appPath, NfoGroup, QStringLiteral("1.jpg"));
}

void frmNFO::showPhoto(const QString& name) {
    const QString file = photoPath(name);
    imgFOTO->setVisible(false);
    imgFOTO->setStretch(false);
    // No picture at all, or one that cannot be read, leaves the box empty.
    imgFOTO->setPicture(forms::readPictureIfAny(file));
    if (!imgFOTO->picture().isNull()) {
        // Unstretched, the box has the picture's own size (its pixels at 96 dpi, whatever
        // resolution the file stores): scale it to the fixed width, in single precision.
        const forms::Place natural = imgFOTO->place();
        const float ratio = static_cast<float>(natural.width) / static_cast<float>(kPhotoWidth);
        const float height = static_cast<float>(natural.height) / ratio;
        imgFOTO->setPlace(
            {natural.left, natural.top, kPhotoWidth, static_cast<int>(std::lround(height))});
    }
    imgFOTO->setStretch(true);
    imgFOTO->setVisible(true);
}

void frmNFO::studLIST_Click() {
    const QString name = studLIST->list(studLIST->listIndex());
    // Only a window with the funding and expulsion labels reads their columns; the earlier
    // edition's has neither.
    if (lblOTCH != nullptr) {
        lblOTCH->setCaption(QString());
    }
    showPhoto(name);
    auto& excel = startExcel(false);
    const int row = recordRow(name);
    labFIO->setCaption(name);
    // A name not found shows an empty record.
    forms::Label* const values[] = {labADRESomsk, labADRES,  labMOTHER,
                                    labMotherR,   labFather, labFatherR};
    static_assert(static_cast<int>(std::size(values)) ==
                  sheet::kLastValueColumn - sheet::kFirstValueColumn + 1);
    int column = sheet::kFirstValueColumn;
    for (forms::Label* value : values) {
        value->setCaption(row > 0 ? cellText(row, column) : QString());
        ++column;
    }
    if (lblOTM != nullptr) {
        lblOTM->setCaption(fundingWord(row > 0 ? cellText(row, sheet::kFundingColumn) : QString()));
    }
    // Compared untrimmed, unlike the start-up flags: a mark with blanks beside it shows nothing
    // here, though start-up counts the student as expelled.
    if (lblOTCH != nullptr && row > 0 &&
        cellText(row, sheet::kExpulsionColumn) == sheet::kExpelled) {
        lblOTCH->setCaption(QStringLiteral("ОТЧИСЛЕН(A)"));  // a Latin A
    }
    excel.Quit();
}

// Nothing is read back here: edits that the user saves show at the next click in the list, which
// opens the workbook anew.
void frmNFO::cmdIZM_Click() {
    // The instance stays open and visible: the workbook goes to the user for editing.
    startExcel(true).release();
}
