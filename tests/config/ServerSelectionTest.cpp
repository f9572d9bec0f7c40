/*
 * Checks how a server row is selected and how a menu click is handled. SelectServer clamps the
 * row, ticks the one matching menu item and copies the row's endpoint, key and model into the
 * session. Menu_AI_Click takes a zero-based item index: it ignores the ticked item, and otherwise
 * selects the row, stores it and resets the failure count.
 */
#include "ConfigTestSupport.h"

#include "config/ServerSelection.h"
#include "config/Startup.h"

using namespace shb;
using shb::testing::ConfigTest;

namespace {

// A session and menu as the configuration fetch leaves them for n rows.
class ServerSelection : public ConfigTest {
  protected:
    // Both the table and the menu are cleared first, so leftover items from the fixture or an
    // earlier row do not remain; columns five and six stay empty.
    void GiveRows(int rows) {
        s.Servers.clear();
        f.window.menu.clear();
        for (int r = 1; r <= rows; ++r) {
            const QString n = QString::number(r);
            s.Servers.push_back({u'S' + n, u'e' + n, u'k' + n, u'm' + n, QString(), QString()});
            f.window.menu.push_back({u'S' + n, false});
        }
        s.ServerCount = qint16(rows);
    }
    // n rows with row `active` selected, as after start-up.
    void GiveRowsWithActive(int rows, qint16 active) {
        GiveRows(rows);
        SelectServer(s, p, active);
    }
    // Gives zero-based menu indices, so row n shows as n - 1.
    std::vector<int> Ticked() const {
        std::vector<int> ticked;
        for (size_t i = 0; i < f.window.menu.size(); ++i)
            if (f.window.menu[i].checked) ticked.push_back(int(i));
        return ticked;
    }
    QString StoredRow() const {
        return f.settings.values.value(fakes::FakeSettings::Key(
            QStringLiteral("ZirvoAI"), QStringLiteral("CurApi"), QStringLiteral("Srt")));
    }
};

}  // namespace

TEST_F(ServerSelection, selectServer_outOfRangeRowsBecomeOne) {
    // Any row outside 1 to the row count becomes 1, so 7, 6, 0 and -2 all select row 1 over five
    // rows, and the corrected row is written back into the argument.
    const struct {
        qint16 asked;
        qint16 used;
    } rows[] = {{3, 3}, {5, 5}, {1, 1}, {7, 1}, {6, 1}, {0, 1}, {-2, 1}};
    for (const auto& row : rows) {
        GiveRows(5);
        f.window.menu[2].checked = true;  // a stale tick is cleared
        qint16 arg = row.asked;
        SelectServer(s, p, arg);
        EXPECT_EQ(arg, row.used) << row.asked;
        EXPECT_EQ(s.ActiveServer, row.used) << row.asked;
        EXPECT_EQ(Ticked(), std::vector<int>{row.used - 1}) << row.asked;
        EXPECT_EQ(s.ActiveEndpoint, u'e' + QString::number(row.used));
        EXPECT_EQ(s.ActiveKey, u'k' + QString::number(row.used));
        EXPECT_EQ(s.ActiveModel, u'm' + QString::number(row.used));
    }
}

// Without GiveRows the menu keeps its one initial item. Row 2 still falls back to 1, ticks that
// item and leaves the endpoint empty.
TEST_F(ServerSelection, selectServer_emptyTableDoesNotCrash) {
    s.ServerCount = 0;  // the one design-time item stays
    qint16 row = 2;
    SelectServer(s, p, row);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(s.ActiveEndpoint, QString());
    EXPECT_EQ(Ticked(), std::vector<int>{0});
}

TEST_F(ServerSelection, clickTickedItem_changesNothing) {
    GiveRowsWithActive(4, 2);
    s.FailureCount = 1;
    // Index 1 is row 2, which is already ticked, so nothing is stored and the failure count stays.
    Menu_AI_Click(s, p, 1);
    EXPECT_EQ(f.settings.writes, 0);
    EXPECT_EQ(s.FailureCount, 1);
    EXPECT_EQ(s.ActiveServer, 2);
    EXPECT_EQ(Ticked(), std::vector<int>{1});

    // The automatic switch on a single row passes index 0, the ticked item.
    GiveRowsWithActive(1, 1);
    Menu_AI_Click(s, p, 0);
    EXPECT_EQ(f.settings.writes, 0);
    EXPECT_EQ(s.FailureCount, 1);
}

TEST_F(ServerSelection, clickOtherItem_selectsStoresAndResetsFailures) {
    GiveRowsWithActive(4, 1);
    s.FailureCount = 2;
    Menu_AI_Click(s, p, 2);
    EXPECT_EQ(s.ActiveServer, 3);
    EXPECT_EQ(s.ActiveEndpoint, QStringLiteral("e3"));
    EXPECT_EQ(Ticked(), std::vector<int>{2});
    EXPECT_EQ(StoredRow(), QStringLiteral("3"));
    EXPECT_EQ(s.FailureCount, 0);

    // The next start reads the stored choice back.
    SessionState next;
    next.Settings = s.Settings;
    // The load reads the stored row back through the same fake settings.
    Form_Load(next, p);
    EXPECT_EQ(next.ActiveServer, 3);
}

TEST_F(ServerSelection, automaticSwitchFromLastRow_wrapsToFirst) {
    GiveRowsWithActive(4, 4);
    // Index 0 is row 1, not the ticked row 4, so it is selected and stored like any other click.
    Menu_AI_Click(s, p, 0);  // the failover passes 0 after the last row
    EXPECT_EQ(s.ActiveServer, 1);
    EXPECT_EQ(Ticked(), std::vector<int>{0});
    EXPECT_EQ(StoredRow(), QStringLiteral("1"));
}
