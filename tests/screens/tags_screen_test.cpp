/*
 * Drives the tag list widget through a Router against the fixture's fake server: pager and empty
 * views, state chips, row taps and row buttons, select mode, theme switches, and a timing check
 * that saves screenshots. Screen wires the "/tags" route to build the TagsScreen and the
 * "/tags/:id" route to record the navigation state. It then serves one page reply, shows the
 * screen at 1100×700 and waits for loading to end. Clicks land on cell centres computed by
 * tagColumns from a row's visual rect. The shared ThemeController starts dark in initTestCase, and
 * tests that switch to light switch back to dark before ending.
 */
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <functional>

#include "main/router.h"
#include "screens/tag_form_screen.h"
#include "screens/tag_state_chips.h"
#include "screens/tag_table.h"
#include "screens/tags_screen.h"
#include "support/tags_fixture.h"
#include "theme/theme_controller.h"
#include "widgets/confirm_dialog.h"
#include "widgets/list_toolbar.h"
#include "widgets/pager_bar.h"
#include "widgets/vision_widgets.h"

namespace {

// Cycled by i % 6 to give each sample tag a state.
const char *const kStates[] = {"LOGGING", "READY", "ALERT", "SLEEP", "FINISHED", "NEW"};

// A page of `count` tags with every kind of cell: states, batteries, alerts, long names.
QList<Json> samplePage(int count)
{
    QList<Json> out;
    for (int i = 0; i < count; ++i) {
        Json t = TagsFixture::tag(QStringLiteral("t%1").arg(i),
                                  i == 2 ? QStringLiteral("Freezer probe with a very long name "
                                                          "that does not fit its column")
                                         : QStringLiteral("Cold room %1").arg(i),
                                  QStringLiteral("E280 6894 0000 %1").arg(4000 + i));
        if (i % 7 != 3)
            t["state"] = kStates[i % 6];
        if (i % 5 != 4)
            t["battery_status"] = 2700 + 50 * (i % 9);
        // The alert flag is set when i % 6 is 2, so row 2 combines an alert with the long name.
        t["alert_active"] = i % 6 == 2;
        t["reading_count"] = i * 37;
        if (i % 4 != 1)
            t["last_seen_at"] = "2024-03-05T14:07:00";
        out << t;
    }
    return out;
}

// The list page on its router, shown at the size of a window's content.
struct Screen
{
    // Declared before router, so the session exists when the route lambdas run.
    TagsFixture f;
    // Set only when the detail route is built, so an empty value means no navigation happened.
    std::optional<NavigationState> opened;
    Router router;
    TagsScreen *page = nullptr;

    explicit Screen(const QByteArray &reply)
        : router({{"/tags",
                   [this](const NavigationState &) {
                       // Building the route also stores the screen pointer, so router.go fills
                       // page.
                       return page = new TagsScreen(*f.session.state, router);
                   }},
                  {"/tags/:id",
                   [this](const NavigationState &state) {
                       opened = state;
                       // Returns a bare widget, so no detail screen is built.
                       return new QWidget;
                   }}},
                 {})
    {
        f.servePage("o1", reply);
        router.go("/tags");
        page->resize(1100, 700);
        page->show();
        QTRY_VERIFY_WITH_TIMEOUT(!page->state()->loading(), 5000);
    }
    TagListView *view() const { return page->table()->view(); }
    // A cell or a button of the row: a member or an accessor of TagColumns.
    template<class Part> QPoint cellOf(int row, Part part) const
    {
        const QRect line = view()->visualRect(view()->model()->index(row, 0));
        const TagColumns columns = tagColumns(line, view()->selecting());
        return QRect(std::invoke(part, columns)).center();
    }
    template<class D> D *dialog() const
    {
        const QList<D *> all = page->findChildren<D *>();
        return all.isEmpty() ? nullptr : all.last();
    }
};

} // namespace

class TagsScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { themes.apply(ThemeMode::dark, false); }

    void emptyPage_pagerAndViews()
    {
        // An empty page still shows one page, both pager buttons disabled, the empty view, no
        // Select button and only the "All" chip.
        Screen s(TagsFixture::page({}, 0));
        QCOMPARE(s.page->pager()->textView()->text(), QStringLiteral("0 total · Page 1 of 1"));
        QVERIFY(!s.page->pager()->previousButton()->isEnabled());
        QVERIFY(!s.page->pager()->nextButton()->isEnabled());
        QCOMPARE(s.page->stateView()->view(), StateView::View::empty);
        QCOMPARE(s.page->stateView()->emptyLabel()->text(), QStringLiteral("No tags"));
        QVERIFY(!s.page->toolbar()->selectButton()->isVisible());
        QCOMPARE(s.page->toolbar()->newButton()->text(), QStringLiteral("New tag"));
        QCOMPARE(s.page->chips()->chips().size(), 1);
    }

    void searchHidingEverything_showsNoTagsButStillOffersSelect()
    {
        Screen s(TagsFixture::page(samplePage(6), 6));
        QVERIFY(s.page->table()->isVisible());
        // Select stays visible because the page has tags, even though the search hides them all.
        s.page->searchField()->setText("no such tag");
        QCOMPARE(s.page->stateView()->view(), StateView::View::empty);
        QVERIFY(s.page->toolbar()->selectButton()->isVisible());
        QStringList chips;
        for (FilterChip *c : s.page->chips()->chips())
            chips << c->text();
        QCOMPARE(chips, QStringList({"All", "ALERT", "FINISHED", "LOGGING", "NEW", "READY"}));
    }

    void chip_choosesAndKeepsItsChoice()
    {
        Screen s(TagsFixture::page(samplePage(12), 12));
        FilterChip *ready = s.page->chips()->chips()[5];
        QCOMPARE(ready->text(), QStringLiteral("READY"));
        // Clicking READY twice leaves it chosen, so a second click on the chosen chip does not
        // clear it. In the 12-tag sample, READY is on rows 1 and 7.
        QTest::mouseClick(ready, Qt::LeftButton);
        QTest::mouseClick(s.page->chips()->chips()[5], Qt::LeftButton);
        QCOMPARE(s.page->state()->stateFilter(), QStringLiteral("READY"));
        QVERIFY(s.page->chips()->chips()[5]->isChosen());
        QVERIFY(!s.page->chips()->chips()[0]->isChosen());
        QCOMPARE(s.page->table()->model()->rowCount(), 2);
        // "All" clears the chip, and all 12 rows return.
        QTest::mouseClick(s.page->chips()->chips()[0], Qt::LeftButton);
        QCOMPARE(s.page->state()->stateFilter(), std::nullopt);
        QCOMPARE(s.page->table()->model()->rowCount(), 12);
    }

    void tap_opensTheDetailWithTheRecord()
    {
        Screen s(TagsFixture::page(samplePage(6), 6));
        // Outside select mode, a tap on a row opens /tags/t3, pushes a second stack entry, and
        // carries the Tag record as the navigation extra.
        QTest::mouseClick(s.view()->viewport(), Qt::LeftButton, {},
                          s.cellOf(3, &TagColumns::state));
        QVERIFY(s.opened);
        QCOMPARE(s.router.path(), QStringLiteral("/tags/t3"));
        QCOMPARE(s.router.stack().size(), 2);
        const std::optional<Tag> carried = s.opened->extraAs<Tag>();
        QVERIFY(carried);
        QCOMPARE(carried->name, QStringLiteral("Cold room 3"));
    }

    void selectMode_tapsToggleInOrder()
    {
        Screen s(TagsFixture::page(samplePage(6), 6));
        s.page->toolbar()->selectButton()->click();
        QVERIFY(s.view()->selecting());
        // In select mode, taps on the name cell and on the check cell both toggle selection, in
        // tap order, and neither navigates.
        QTest::mouseClick(s.view()->viewport(), Qt::LeftButton, {}, s.cellOf(4, &TagColumns::name));
        QTest::mouseClick(s.view()->viewport(), Qt::LeftButton, {},
                          s.cellOf(1, &TagColumns::check));
        QCOMPARE(s.page->state()->selectedIds(), QStringList({"t4", "t1"}));
        QCOMPARE(s.page->toolbar()->selectedView()->text(), QStringLiteral("2 selected"));
        QVERIFY(!s.opened);
        // Cancel empties the selection and leaves select mode.
        s.page->toolbar()->cancelButton()->click();
        QVERIFY(s.page->state()->selectedIds().isEmpty());
        QVERIFY(!s.view()->selecting());
    }

    void rowActions_editOpensTheFormAndDeleteAsks()
    {
        Screen s(TagsFixture::page(samplePage(6), 6));
        // The edit button opens the form in edit mode for t2. The delete button then asks for
        // confirmation, and confirming sends the DELETE followed by a reload, with no navigation.
        QTest::mouseClick(s.view()->viewport(), Qt::LeftButton, {},
                          s.cellOf(2, &TagColumns::editButton));
        auto *form = s.dialog<TagFormDialog>();
        QVERIFY(form);
        QVERIFY(form->formState()->isEdit());
        QCOMPARE(form->formState()->tag()->id, QStringLiteral("t2"));
        form->reject();

        s.f.session.server.clear();
        QTest::mouseClick(s.view()->viewport(), Qt::LeftButton, {},
                          s.cellOf(2, &TagColumns::deleteButton));
        auto *confirm = s.dialog<ConfirmDialog>();
        QVERIFY(confirm);
        QCOMPARE(confirm->titleView()->text(), QStringLiteral("Delete tag"));
        QVERIFY(confirm->questionView()->text().endsWith("? It will be moved to the trash."));
        confirm->actionButton()->click();
        QTRY_COMPARE(s.f.tagRequests(), QStringList({"DELETE o1/t2", "GET o1 skip=0&limit=50"}));
        QVERIFY(!s.opened);
    }

    // The table is restyled in place: the same rows, the same scroll position.
    void themeSwitch_keepsRowsAndScrollPosition()
    {
        // 50 rows of a 120 total, so the view has a scroll range.
        Screen s(TagsFixture::page(samplePage(50), 120));
        QScrollBar *bar = s.view()->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum() / 2);
        const int before = bar->value();
        QSignalSpy resets(s.page->table()->model(), &QAbstractItemModel::modelReset);
        // Switches the theme both in app state and in the controller. The rows are expected to be
        // restyled without a model reset or a scroll change, and without a second tag request.
        s.f.session.run(s.f.session.state->toggleTheme());
        themes.apply(ThemeMode::light, false);
        QCoreApplication::processEvents();
        QCOMPARE(bar->value(), before);
        QCOMPARE(resets.size(), 0);
        themes.apply(ThemeMode::dark, false);
        QCOMPARE(bar->value(), before);
        QCOMPARE(s.f.tagRequests().size(), 1);
    }

    void fullPage_rendersQuickly_andScreenshots()
    {
        // Times two filter passes plus one full grab of 50 rows against a 250 ms budget.
        Screen s(TagsFixture::page(samplePage(50), 120));
        QElapsedTimer timer;
        timer.start();
        // A single blank is a real query, because search text is not trimmed; clearing it runs a
        // second pass.
        s.page->state()->setSearch(" ");
        s.page->state()->setSearch(QString());
        const QImage first = s.page->grab().toImage();
        const qint64 ms = timer.elapsed();
        qInfo("50 rows filtered twice and painted in %lld ms", ms);
        QVERIFY2(ms < 250, qPrintable(QStringLiteral("took %1 ms").arg(ms)));
        QCOMPARE(s.page->table()->model()->rowCount(), 50);

        // Screenshots are written under the test binary directory, in dark mode and in light
        // select mode.
        const QString dir = QStringLiteral(VELT_TEST_BINARY_DIR "/screenshots");
        QDir().mkpath(dir);
        QVERIFY(first.save(dir + "/tags_dark.png"));
        themes.apply(ThemeMode::light, false);
        s.page->toolbar()->selectButton()->click();
        s.page->state()->toggleSelect("t1");
        QVERIFY(s.page->grab().toImage().save(dir + "/tags_light_selecting.png"));
        themes.apply(ThemeMode::dark, false);
    }

private:
    ThemeController themes;
};

QTEST_MAIN(TagsScreenTest)
#include "tags_screen_test.moc"
