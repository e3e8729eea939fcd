#pragma once
#include <QStringList>

#include "import/LoadExcel.h"
#include "platform/forms/Forms.h"

class Program;

// The update window "Обновление базы": lists the grade-workbook folder when it loads and
// rebuilds the text database from every workbook listed.
class frmRENEW : public forms::Form {
public:
    explicit frmRENEW(Program& program);

    // The names of the last listing by group number; the window keeps them while unloaded.
    const gradeimport::XlsFileTable& XlsFiles() const { return XlsFiles_; }

    forms::Label* Метка3 = nullptr;  // current edition
    forms::Label* Метка1 = nullptr;
    forms::ComboBox* combo1 = nullptr;
    forms::Label* Метка2 = nullptr;
    forms::CommandButton* btnRENEW = nullptr;
    forms::CommandButton* btnCANCEL = nullptr;

protected:
    void build(forms::Window& w) override;
    void Form_Load() override;
    void Form_Unload() override;

private:
    void combo1_Click();
    void btnRENEW_Click();
    void btnCANCEL_Click();

    void LoadExcel();
    void SaveBase();
    void ReloadBase();

    Program& program_;
    gradeimport::XlsFileTable XlsFiles_;
    // The plain files after the 25th: the tables have no group for them.
    QStringList notRead_;
};
