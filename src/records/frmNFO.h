#pragma once
#include <QString>

#include <optional>

#include "platform/forms/Forms.h"
#include "platform/xls/Application.h"

class Program;

// The record window "Информация о студенте": the names of a group's personal-data workbook
// and, for the chosen name, the addresses, the parents, the funding status, the expulsion
// mark and the photo. The callers open it on a student with showStudent.
class frmNFO : public forms::Form {
public:
    explicit frmNFO(Program& program);

    // Appends the names of the group's personal-data workbook to the list.
    void LoadNFO(const QString& group);
    // Selects the first row that equals the name exactly, which loads its record.
    void SetFocus2Stud(const QString& name);
    // Student s of group g: LoadNFO with the group's name, SetFocus2Stud with the student's,
    // then shown beside the calling window, which stays open.
    void showStudent(qint32 g, qint32 s);

    forms::CommandButton* cmdIZM = nullptr;  // current edition
    forms::ListBox* studLIST = nullptr;
    forms::Label* F = nullptr;
    forms::Label* lblOTCH = nullptr;  // current edition
    forms::Image* imgFOTO = nullptr;
    forms::Label* Метка1 = nullptr;
    forms::Label* labFIO = nullptr;
    forms::Label* Метка5 = nullptr;
    forms::Label* labADRESomsk = nullptr;
    forms::Label* Метка3 = nullptr;
    forms::Label* labADRES = nullptr;
    forms::Label* Label1 = nullptr;  // current edition
    forms::Label* lblOTM = nullptr;  // current edition
    forms::Label* Метка7 = nullptr;
    forms::Label* Метка14 = nullptr;
    forms::Label* Метка8 = nullptr;
    forms::Label* labMOTHER = nullptr;
    forms::Label* labMotherR = nullptr;
    forms::Label* Метка9 = nullptr;
    forms::Label* labFather = nullptr;
    forms::Label* labFatherR = nullptr;

    // The group given to the last LoadNFO: it names the workbook and the photo folder.
    QString NfoGroup;
    // The spreadsheet instance started last by the window.
    std::optional<platform::xls::Application> NfoExcel;

protected:
    void build(forms::Window& w) override;

private:
    // A new instance into NfoExcel with the personal-data workbook of NfoGroup open.
    platform::xls::Application& startExcel(bool visible);
    QString cellText(int row, int column);
    // The first row from row 2 whose name, trimmed, equals the name trimmed; 0 when the
    // names end first.
    int recordRow(const QString& name);
    // The student's own picture when the photo folder holds one, else the group's "1.jpg".
    QString photoPath(const QString& name) const;
    void showPhoto(const QString& name);

    void studLIST_Click();
    void cmdIZM_Click();

    Program& program_;
};
