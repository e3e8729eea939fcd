#pragma once
#include "platform/forms/Forms.h"

class Program;

// The wait banner shown while the text database is read.
class frmWAIT : public forms::Form {
public:
    explicit frmWAIT(Program& program);

    forms::Label* Метка1 = nullptr;

protected:
    void build(forms::Window& w) override;
    void Form_Load() override;

private:
    Program& program_;
};
