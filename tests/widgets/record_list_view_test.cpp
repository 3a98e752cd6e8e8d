/*
 * Drives RecordListView over a fake item list: a fixture builds the view from a ListFixture,
 * supplies a row factory and a form opener that only records requests, shows it and waits for the
 * first load. Tests click toolbar buttons, rows and confirmation dialogs and check toolbar texts,
 * select-mode state, which forms were requested and the exact HTTP requests the fake server
 * received. Two more cases build the view against a session with no organisation and against an
 * empty item list and check which state view is shown.
 */
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "support/list_fixture.h"
#include "theme/theme_controller.h"
#include "widgets/confirm_dialog.h"
#include "widgets/list_toolbar.h"
#include "widgets/record_list_view.h"
#include "widgets/record_row.h"
#include "widgets/row_list.h"
#include "widgets/vision_widgets.h"

namespace {

// Owns the fake session and list; the list state is released into the view, and this fixture
// deletes the view in its destructor.
struct ViewFixture
{
    ListFixture list;
    RecordListView *view = nullptr;
    // Each index the view asked the form opener for, in order; nullopt stands for a new record.
    QList<std::optional<int>> forms;

    ViewFixture()
    {
        view = new RecordListView(list.list.release());
        auto *state = static_cast<ItemListState *>(view->listState());
        // Rows are built from the state's current records, so each index must be valid in
        // records() when the view asks; the second function gives the view each record's name.
        view->setRows(
            [state](int index) {
                auto *row = new RecordRow(QStringLiteral("qr_code_2"));
                row->setTexts(state->records()[index].name);
                return row;
            },
            [state](int index) { return state->records()[index].name; });
        view->setFormOpener([this](std::optional<int> index) -> QDialog * {
            forms.append(index);
            // Returning no dialog keeps the tests free of modal forms; only the request is
            // recorded.
            return nullptr;
        });
        view->resize(900, 600);
        view->show();
        // Waits for the initial load to finish so rows exist before any test touches them.
        QTRY_VERIFY(!view->listState()->loading());
    }
    ~ViewFixture() { delete view; }

    RecordRow *row(int index) const
    {
        // The cast holds because every row comes from the factory set in the constructor.
        return static_cast<RecordRow *>(view->rowList()->rowAt(index));
    }
    ConfirmDialog *openQuestion() const { return view->findChild<ConfirmDialog *>(); }
};

} // namespace

class RecordListViewTest : public QObject
{
    Q_OBJECT

    ThemeController theme_;

private Q_SLOTS:
    // Every test runs under the dark theme applied once here.
    void initTestCase() { theme_.apply(ThemeMode::dark, false); }

    void toolbar_countsAndOffersTheButtons()
    {
        ViewFixture f;
        ListToolbar *bar = f.view->toolbar();
        QCOMPARE(bar->countView()->text(), "3 item(s)");
        QVERIFY(bar->selectButton()->isVisible());
        QCOMPARE(bar->newButton()->text(), "New item");
        QVERIFY(!bar->deleteButton()->isVisible());

        QTest::mouseClick(bar->selectButton(), Qt::LeftButton);
        QCOMPARE(bar->selectedView()->text(), "0 selected");
        QVERIFY(!bar->deleteButton()->isEnabled());
        // Select mode swaps the new button and per-row edit buttons for check boxes, and delete
        // stays disabled while nothing is selected.
        QVERIFY(!bar->newButton()->isVisible());
        QVERIFY(!f.row(0)->editButton()->isVisible());
        QVERIFY(f.row(0)->checkBox()->isVisible());
    }

    void rowTap_editsOutsideSelectMode_togglesInIt()
    {
        ViewFixture f;
        QTest::mouseClick(f.row(1), Qt::LeftButton);
        QCOMPARE(f.forms, QList<std::optional<int>>{1});
        QTest::mouseClick(f.view->toolbar()->newButton(), Qt::LeftButton);
        QCOMPARE(f.forms.last(), std::nullopt);

        f.view->listState()->enterSelectMode();
        QTest::mouseClick(f.row(2), Qt::LeftButton);
        QTest::mouseClick(f.row(0)->checkBox(), Qt::LeftButton);
        // Selection order follows click order: row 2 ("c") first, then row 0 ("a").
        QCOMPARE(f.view->listState()->selectedIds(), (QStringList{"c", "a"}));
        QVERIFY(f.row(2)->checkBox()->isChecked());
        QCOMPARE(f.view->toolbar()->selectedView()->text(), "2 selected");
        // Only the two forms requested before select mode are recorded.
        QCOMPARE(f.forms.size(), 2); // no form opens in select mode

        QTest::mouseClick(f.view->toolbar()->cancelButton(), Qt::LeftButton);
        QVERIFY(!f.view->listState()->selectMode());
        QVERIFY(f.view->listState()->selectedIds().isEmpty());
    }

    void bulkDelete_asksFirst_andCancelSendsNothing()
    {
        ViewFixture f;
        f.view->listState()->enterSelectMode();
        f.view->listState()->toggleSelect(QStringLiteral("a"));
        f.view->listState()->toggleSelect(QStringLiteral("b"));
        QTest::mouseClick(f.view->toolbar()->deleteButton(), Qt::LeftButton);
        ConfirmDialog *question = f.openQuestion();
        QVERIFY(question);
        QCOMPARE(question->titleView()->text(), "Delete 2 item(s)");
        QCOMPARE(question->questionView()->text(),
                 "Delete the 2 selected stored item(s)? This cannot be undone.");
        QTest::mouseClick(question->cancelButton(), Qt::LeftButton);
        // Gives any stray request time to reach the fake server before the log is checked; only
        // the initial load may appear.
        QTest::qWait(30);
        QCOMPARE(f.list.itemRequests(), QStringList{"GET o1"});
        QVERIFY(f.view->listState()->selectMode());
        // Cancelling keeps select mode and both selections.
        QCOMPARE(f.view->listState()->selectedIds().size(), 2);
    }

    void singleDelete_namesTheRecord_andDeletesOnYes()
    {
        ViewFixture f;
        QTest::mouseClick(f.row(1)->deleteButton(), Qt::LeftButton);
        ConfirmDialog *question = f.openQuestion();
        QVERIFY(question);
        QCOMPARE(question->titleView()->text(), "Delete item");
        QCOMPARE(question->questionView()->text(), "Delete \"B\"? This cannot be undone.");
        QTest::mouseClick(question->actionButton(), Qt::LeftButton);
        // Confirming deletes the record by its id and then reloads the list.
        QTRY_COMPARE(f.list.itemRequests(), (QStringList{"GET o1", "DELETE o1/b", "GET o1"}));
    }

    void noOrganisation_showsItsTextWithRetry()
    {
        SessionFixture bare;
        bare.server.on("GET", "/api/v1/organisations/", FakeAnswer::json(200, "[]"));
        bare.storeSession();
        // The organisations endpoint answers with an empty list, so bootstrap succeeds with no
        // organisation to select.
        QVERIFY(bare.run(bare.state->bootstrap()).ok());
        RecordListView view(new ItemListState(*bare.state));
        view.show();
        // The error is checked without waiting, so it must be in place as soon as the view is
        // shown.
        QCOMPARE(view.stateView()->view(), StateView::View::error);
        QCOMPARE(view.stateView()->errorLabel()->text(), "No organisation selected.");
        QVERIFY(view.stateView()->retryButton()->isVisible());
        QCOMPARE(view.toolbar()->countView()->text(), "0 item(s)");
        QVERIFY(!view.toolbar()->selectButton()->isVisible());
        // With no records the select button hides, but new stays available.
        QVERIFY(view.toolbar()->newButton()->isVisible());
    }

    void emptyList_showsTheEmptyText()
    {
        ListFixture f;
        // Overrides the fixture's item answer with an empty array before the view starts loading.
        f.session.server.on("GET", "/api/v1/organizations/o1/items/", FakeAnswer::json(200, "[]"));
        RecordListView view(f.list.release());
        view.show();
        QTRY_COMPARE(view.stateView()->view(), StateView::View::empty);
        QCOMPARE(view.stateView()->emptyLabel()->text(), "No items");
        QVERIFY(!view.toolbar()->selectButton()->isVisible());
    }
};

QTEST_MAIN(RecordListViewTest)
#include "record_list_view_test.moc"
