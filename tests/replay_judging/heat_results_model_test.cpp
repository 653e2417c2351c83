// The heat's results model without any window: values in, header and rows out.
#include "common/kxv_error.h"
#include "common/time_text.h"
#include "replay/heat_results_model.h"
#include "replay/place_helpers.h"

#include "judging_fixture.h"

#include <QFile>
#include <vector>

using namespace judging;
using namespace judging_test;

namespace {

class HeatResultsModelTest : public JudgingFixture {
protected:
    void SetUp() override
    {
        JudgingFixture::SetUp();
        // Every header write stamps the time of day: both copies get the same one.
        time_text::setDateTimeSource([] { return QDateTime(QDate(2026, 5, 30), QTime(10, 15, 0)); });
        judging.reset();
        file.reset();
        // A second copy of the recording, judged the way every lane used to be written.
        referencePath = dir.file(QStringLiteral("reference.kx3"));
        ASSERT_TRUE(QFile::copy(path, referencePath));
        ASSERT_TRUE(modelFile.Open_File(path));
        ASSERT_TRUE(referenceFile.Open_File(referencePath));
        model.load(modelFile);
    }

    void TearDown() override
    {
        modelFile.Close_File();
        referenceFile.Close_File();
        time_text::setDateTimeSource({});
        JudgingFixture::TearDown();
    }

    // All sixteen lanes loaded, the one record changed, all sixteen written back.
    void attachAsReference(const Attachment &a)
    {
        Load_All_Heats_Array_from_File(referenceFile, 1);
        const bool code = a.code >= kDisqualified;
        lane_all_heats_array(1, slotOfLane(a.lane)) =
            LaneResult{a.lane, code ? a.code : a.elapsedTime, a.clickTime, code ? 0 : a.field};
        ASSERT_TRUE(Update_File_from_Array(referenceFile));
    }

    std::vector<int> placedLanes() const
    {
        std::vector<int> lanes;
        for (int place = 1; place <= kLaneCount && model.places()[place].time < kNoResult; ++place)
            lanes.push_back(model.places()[place].lane);
        return lanes;
    }

    QString referencePath;
    cls_VideoFile_handler modelFile;
    cls_VideoFile_handler referenceFile;
    HeatResultsModel model;
};

} // namespace

TEST_F(HeatResultsModelTest, AttachesSortIntoPlacesAndStoreTheSameHeaderBytes)
{
    struct Step {
        const char *what;
        Attachment attach;
        std::vector<int> places; // lanes in place order, up to the first without result
    } steps[] = {
        {"first time", {3, 20, 560, 0, 5000}, {3}},
        {"dead heat: the later click ranks behind", {1, 20, 560, 0, 5300}, {3, 1}},
        {"a slower time", {5, 25, 770, 0, 5400}, {3, 1, 5}},
        {"disqualified", {2, 25, 770, kDisqualified, 5500}, {3, 1, 5, 2}},
        {"did not start", {4, 25, 770, kDidNotStart, 5600}, {3, 1, 5, 2, 4}},
        {"did not finish", {6, 25, 770, kDidNotFinish, 5700}, {3, 1, 5, 2, 4, 6}},
        {"re-attach moves the lane up", {5, 14, 320, 0, 5800}, {5, 3, 1, 2, 4, 6}},
        {"equal codes in click order", {3, 30, 990, kDidNotFinish, 5900}, {5, 1, 2, 4, 6, 3}},
        {"lane cleared", {1, 0, 0, kNoResult, 6000}, {5, 2, 4, 6, 3}},
        {"lane 16 kept in slot 0", {16, 8, -40, 0, 6100}, {16, 5, 2, 4, 6, 3}},
        {"a time of 0 reads as no result", {6, 11, 0, 0, 6200}, {16, 5, 2, 4, 3}},
    };
    for (const Step &s : steps) {
        model.attach(modelFile, s.attach);
        attachAsReference(s.attach);
        EXPECT_EQ(placedLanes(), s.places) << s.what;
        EXPECT_EQ(strivela::test::readAll(path), strivela::test::readAll(referencePath)) << s.what;
    }
    // The rows carry the model's values: a code's short text, a time less the start correction.
    model.setStartCorrection(100);
    const ResultRows rows = model.rows();
    ASSERT_EQ(rows.rows.size(), 5u);
    EXPECT_EQ(rows.rows[0], (ResultRow{"1", "16", Display_Mill_Time(-140, false), "+" + Display_Mill_Time(0, true)}));
    EXPECT_EQ(rows.rows[1], (ResultRow{"2", "5", Display_Mill_Time(220, false), "+" + Display_Mill_Time(360, true)}));
    EXPECT_EQ(rows.rows[2].time, QStringLiteral("DSQ"));
    EXPECT_EQ(rows.rows[3].time, QStringLiteral("DNS"));
    EXPECT_EQ(rows.rows[4].time, QStringLiteral("DNF"));
    EXPECT_EQ(rows.realTimesShown, 2);
    EXPECT_EQ(rows.heatId, QStringLiteral("7"));

    // A fresh load of what was stored gives the same places.
    HeatResultsModel loaded;
    cls_VideoFile_handler stored;
    ASSERT_TRUE(stored.Open_File(path));
    loaded.load(stored);
    for (int place = 1; place <= kLaneCount; ++place)
        EXPECT_EQ(loaded.places()[place], model.places()[place]) << place;
}

TEST_F(HeatResultsModelTest, ClearStoresTheEmptiedHeatAsBefore)
{
    for (const Attachment &a : {Attachment{2, 9, 120, 0, 700}, Attachment{7, 0, 0, kDisqualified, 800}}) {
        model.attach(modelFile, a);
        attachAsReference(a);
    }
    model.clear(modelFile);
    Clear_Result_Table(lanes);
    ASSERT_TRUE(Update_File_from_Array(referenceFile));
    EXPECT_EQ(strivela::test::readAll(path), strivela::test::readAll(referencePath));
    EXPECT_TRUE(placedLanes().empty());
    EXPECT_TRUE(model.rows().rows.empty());
    // Attaching after a clear writes the heat as a first attach would.
    model.attach(modelFile, {4, 12, 400, 0, 900});
    attachAsReference({4, 12, 400, 0, 900});
    EXPECT_EQ(strivela::test::readAll(path), strivela::test::readAll(referencePath));
}

TEST_F(HeatResultsModelTest, OnlyChangedLanesAreWrittenAndRowsComeFromTheModel)
{
    model.attach(modelFile, {1, 10, 300, 0, 100});
    // Lane 9 and the heat ID changed in the header behind the model's back.
    modelFile.setHeat_result(1, 9, 50);
    modelFile.setHeat_ID(1, QStringLiteral("other"));
    model.attach(modelFile, {2, 12, 380, 0, 200});
    EXPECT_EQ(reopened()->Heat_time(1, 9), 50); // not overwritten from the model's record
    EXPECT_EQ(placedLanes(), (std::vector<int>{1, 2}));
    EXPECT_EQ(model.rows().heatId, QStringLiteral("7"));
}

TEST_F(HeatResultsModelTest, LaneOutsideTheTableChangesNothing)
{
    model.attach(modelFile, {3, 10, 300, 0, 100});
    const QByteArray before = strivela::test::readAll(path);
    EXPECT_THROW(model.attach(modelFile, {17, 10, 300, 0, 200}), KxvError);
    EXPECT_EQ(strivela::test::readAll(path), before);
    EXPECT_EQ(placedLanes(), (std::vector<int>{3}));
}
