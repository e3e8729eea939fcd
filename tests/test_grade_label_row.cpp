// The grade label row on a window of its own: where its labels land, its height, and the
// removal of its labels.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFontInfo>

#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/Failure.h"
#include "platform/forms/Forms.h"
#include "views/ctlZRT.h"

using ::testing::ElementsAreArray;

namespace {

// A window holding one row, placed as a holder places any control.
class frmHolder : public forms::Form {
public:
    explicit frmHolder(forms::Runtime& rt) : Form(rt, QStringLiteral("frmHolder")) {}

    ctlZRT* row = nullptr;

protected:
    void build(forms::Window& w) override {
        w.setClientSize(9000, 6000);
        row = w.add<ctlZRT>(QStringLiteral("ctlZRT1"), 240, 120, 4245, 825);
    }
};

class GradeLabelRowTest : public ::testing::Test {
protected:
    void SetUp() override { holder.load(); }

    ctlZRT& row() { return *holder.row; }

    // Left and top of labels 1 to NextOC - 1, in twips.
    std::vector<std::pair<int, int>> places() {
        std::vector<std::pair<int, int>> out;
        for (qint32 i = 1; i < row().NextOC(); ++i) {
            const forms::Label* label = row().lblOC(i);
            out.emplace_back(label->leftTwips(), label->topTwips());
        }
        return out;
    }

    void addTexts(int count) {
        for (int k = 1; k <= count; ++k) {
            row().AddOC(QString::number(k % 10));
        }
    }

    forms::Runtime rt{QStringLiteral("Kelvane"),
                      {[](const QString&, const QString&) {}, [](int) {}, {}}};
    frmHolder holder{rt};
};

}  // namespace

TEST_F(GradeLabelRowTest, StartsWithTheHiddenTemplateOnlyAndItsOwnFont) {
    EXPECT_EQ(row().NextOC(), 0);
    EXPECT_EQ(row().RowWidth(), 0);
    EXPECT_EQ(row().place(), (forms::Place{240, 120, 4245, 825}));
    EXPECT_EQ(row().font().families().value(0), "Verdana");
    EXPECT_DOUBLE_EQ(row().font().pointSizeF(), 12);
    EXPECT_TRUE(row().font().bold());

    const forms::Label* model = row().lblOC(0);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->caption(), "5");
    EXPECT_EQ(model->place(), (forms::Place{-375, 0, 375, 375}));
    EXPECT_TRUE(model->isHidden());
    EXPECT_TRUE(model->alignment() & Qt::AlignHCenter);
    EXPECT_FALSE(model->autoFillBackground());
    EXPECT_EQ(model->font().families().value(0), "Times New Roman");
    EXPECT_DOUBLE_EQ(model->font().pointSizeF(), 15.75);
    EXPECT_EQ(row().lblOC(1), nullptr);
    EXPECT_EQ(row().findChildren<forms::Label*>().size(), 1);
}

TEST_F(GradeLabelRowTest, LabelsFillRowsOfTheGivenLengthFromTheLeft) {
    struct Case {
        qint32 perRow;
        int count;
        std::vector<std::pair<int, int>> places;
    };
    const Case cases[] = {
        // With no room in a row every label starts a row of its own, the first below the top.
        {0, 3, {{0, 375}, {0, 750}, {0, 1125}}},
        {1, 3, {{0, 0}, {0, 375}, {0, 750}}},
        // A row holds exactly its labels: the third starts the next one.
        {2, 5, {{0, 0}, {375, 0}, {0, 375}, {375, 375}, {0, 750}}},
        {3, 7, {{0, 0}, {375, 0}, {750, 0}, {0, 375}, {375, 375}, {750, 375}, {0, 750}}},
        {-2, 2, {{0, 375}, {0, 750}}},
    };
    for (const Case& c : cases) {
        row().Killall();
        row().InitZRT(c.perRow);
        EXPECT_EQ(row().RowWidth(), c.perRow * 375);
        addTexts(c.count);
        EXPECT_EQ(row().NextOC(), c.count + 1) << c.perRow;
        EXPECT_THAT(places(), ElementsAreArray(c.places)) << c.perRow;
    }
}

TEST_F(GradeLabelRowTest, EachLabelIsAVisibleCopyOfTheTemplateWithItsText) {
    row().InitZRT(4);
    for (const char* text : {"5", "нб", "4"}) {
        row().AddOC(QString::fromUtf8(text));
    }
    const forms::Label* model = row().lblOC(0);
    for (qint32 i = 1; i <= 3; ++i) {
        const forms::Label* label = row().lblOC(i);
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->isVisibleTo(&row()));
        EXPECT_EQ(label->widthTwips(), 375);
        EXPECT_EQ(label->heightTwips(), 375);
        EXPECT_EQ(label->font(), model->font());
        EXPECT_EQ(label->alignment(), model->alignment());
        EXPECT_FALSE(label->autoFillBackground());
    }
    EXPECT_EQ(row().lblOC(2)->caption(), "нб");
    EXPECT_TRUE(model->isHidden());
}

TEST_F(GradeLabelRowTest, GetTopTellsWhereTheNextLabelStartsARow) {
    row().InitZRT(2);
    addTexts(3);
    EXPECT_EQ(row().GetTop(1), 0);    // after the template, at the origin
    EXPECT_EQ(row().GetTop(2), 0);    // beside label 1
    EXPECT_EQ(row().GetTop(3), 375);  // label 2 closes the row
    EXPECT_EQ(row().GetTop(4), 0);
}

TEST_F(GradeLabelRowTest, RedrwFitsTheHeightToTheRows) {
    row().InitZRT(3);
    row().Redrw();
    EXPECT_EQ(row().heightTwips(), 375);  // from the template's top
    addTexts(7);
    row().Redrw();
    EXPECT_EQ(row().heightTwips(), 1125);
    EXPECT_EQ(row().widthTwips(), 4245);
}

TEST_F(GradeLabelRowTest, KillallRemovesTheLabelsAndTheNextStartsAtTheOriginAgain) {
    row().InitZRT(2);
    row().Killall();  // nothing added: nothing changes
    EXPECT_EQ(row().NextOC(), 1);
    addTexts(3);
    ASSERT_EQ(row().findChildren<forms::Label*>().size(), 4);
    row().Killall();
    EXPECT_EQ(row().NextOC(), 1);
    EXPECT_EQ(row().RowWidth(), 750);
    EXPECT_EQ(row().findChildren<forms::Label*>().size(), 1);
    EXPECT_EQ(row().lblOC(1), nullptr);
    row().AddOC(QStringLiteral("3"));
    EXPECT_THAT(places(), ElementsAreArray({std::pair{0, 0}}));
}

TEST_F(GradeLabelRowTest, MisuseIsRefusedWithoutTouchingTheLabels) {
    EXPECT_THROW(row().AddOC(QStringLiteral("5")), std::logic_error);  // before InitZRT
    EXPECT_THROW(row().Redrw(), platform::DataFailure);                // no label -1
    EXPECT_THROW(row().InitZRT(6000000), platform::DataFailure);       // beyond 32 bits
    row().InitZRT(2);
    addTexts(2);
    // A new start without Killall would lose track of the labels shown.
    row().InitZRT(2);
    EXPECT_THROW(row().AddOC(QStringLiteral("5")), std::logic_error);
    EXPECT_EQ(row().findChildren<forms::Label*>().size(), 3);
    EXPECT_THROW(row().GetTop(0), platform::DataFailure);
}
