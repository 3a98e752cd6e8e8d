/*
 * Tests the tag list screen's state object and its free helpers: filtering, state chips, state
 * colours, battery and last-seen texts, and the load, selection and delete flows against the
 * fixture's fake server. The pure helpers get data-driven rows. The flow tests build a Page, which
 * bundles a fixture session, a TagsScreenState, a spy on its message signal and a confirm hook
 * that records each question and answers it according to a flag. Flow tests call show() first,
 * then act, then compare the requests listed by tagRequests() and the state's accessors.
 */
#include <QSignalSpy>
#include <QTest>

#include "screens/tag_state_color.h"
#include "screens/tags_screen_state.h"
#include "state/error_words.h"
#include "state/pager.h"
#include "support/tags_fixture.h"

namespace {

// Converts fixture records into Tag values in the same order, so the helpers receive what a loaded
// page would hold.
QList<Tag> tagsOf(const QList<Json> &records)
{
    QList<Tag> out;
    for (const Json &r : records)
        out.append(Tag::fromJson(r));
    return out;
}

// Keeps list order, so a comparison also checks that filtering preserves the page order.
QStringList namesOf(const QList<Tag> &tags)
{
    QStringList out;
    for (const Tag &t : tags)
        out << t.name;
    return out;
}

// The page of the filter cases.
QList<Tag> filterPage()
{
    // The six tags are built so that each filter row separates one case: a match in the name
    // ("LAB-3", "cold ab"), a match in the EPC ("00AB11", "x ab", "AB"), a lower-case state
    // ("logging") and a tag with no state (Pallet).
    return tagsOf({
        TagsFixture::tag("1", "LAB-3", "E-1", QStringLiteral("LOGGING")),
        TagsFixture::tag("2", "Box", "00AB11", QStringLiteral("READY")),
        TagsFixture::tag("3", "Crate", "x ab", QStringLiteral("LOGGING")),
        TagsFixture::tag("4", "cold ab", "E-4", QStringLiteral("ALERT")),
        TagsFixture::tag("5", "Pallet", "AB"),
        TagsFixture::tag("6", "Drum", "E-6", QStringLiteral("logging")),
    });
}

// The state of a page in a signed-in session, with the questions answered by `answer`.
struct Page
{
    // Declared before state because members are initialised in declaration order, and state is
    // built from the fixture's session.
    TagsFixture f;
    TagsScreenState state{*f.session.state};
    // Records every message emission; tests read the first argument of an emission as the shown
    // text.
    QSignalSpy messages{&state, &TagsScreenState::message};
    // Each asked question, stored as "title | question".
    QStringList questions;
    bool answer = true;

    Page()
    {
        // Replaces the dialog with a recorder; when answer is false, onConfirmed is dropped, which
        // is how a declined question is tested.
        state.setConfirm([this](const QString &title, const QString &question,
                                std::function<void()> onConfirmed) {
            questions << title + QStringLiteral(" | ") + question;
            if (answer)
                onConfirmed();
        });
    }

    // Runs the first-display path, then blocks until loading ends or 5 seconds pass.
    void show()
    {
        state.didChangeDependencies();
        waitLoaded();
    }
    void waitLoaded() { QTRY_VERIFY_WITH_TIMEOUT(!state.loading(), 5000); }
};

// Three tags for the flow tests; Gamma has no state.
const QList<Json> kThree = {TagsFixture::tag("a", "Alpha", "E-A", QStringLiteral("READY")),
                            TagsFixture::tag("b", "Beta", "E-B", QStringLiteral("ALERT")),
                            TagsFixture::tag("c", "Gamma", "E-C")};

} // namespace

class TagsScreenStateTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows expect the chip to match the state exactly, case included, and the search text to
    // be lower-cased but not trimmed, then matched against name or EPC. For example, " ab" keeps
    // only "cold ab" (name) and Crate (EPC "x ab"), because "LAB-3" has no blank before "ab".
    void filter_stateThenLowerCasedUntrimmedText_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("names");
        // With no chip and no text, every tag passes in page order.
        const QStringList all = namesOf(filterPage());
        QTest::newRow("nothing chosen") << ""
                                        << "" << all;
        QTest::newRow("name or EPC, any case")
            << ""
            << "ab" << QStringList{"LAB-3", "Box", "Crate", "cold ab", "Pallet"};
        QTest::newRow("query lower-cased")
            << ""
            << "AB" << QStringList{"LAB-3", "Box", "Crate", "cold ab", "Pallet"};
        QTest::newRow("leading blank kept") << ""
                                            << " ab" << QStringList{"Crate", "cold ab"};
        // LOGGING keeps tags 1 and 3 but not Drum, whose state is "logging".
        QTest::newRow("chip alone") << "LOGGING"
                                    << "" << QStringList{"LAB-3", "Crate"};
        QTest::newRow("chip and text") << "LOGGING"
                                       << "ab" << QStringList{"LAB-3", "Crate"};
        QTest::newRow("chip exact case") << "logging"
                                         << "" << QStringList{"Drum"};
        QTest::newRow("chip and no match") << "READY"
                                           << "zz" << QStringList{};
        // "00ab" only appears in Box's EPC "00AB11", so the EPC comparison ignores case as well.
        QTest::newRow("EPC only") << ""
                                  << "00ab" << QStringList{"Box"};
    }
    void filter_stateThenLowerCasedUntrimmedText()
    {
        QFETCH(QString, state);
        QFETCH(QString, search);
        QFETCH(QStringList, names);
        // An empty state column means that no chip is chosen.
        const std::optional<QString> chip = state.isEmpty() ? std::nullopt : std::optional(state);
        QCOMPARE(namesOf(filterTags(filterPage(), chip, search)), names);
    }

    void statesPresent_distinctSortedWithoutBlanks_data()
    {
        QTest::addColumn<QStringList>("states"); // "-" for a tag without a state
        QTest::addColumn<QStringList>("chips");
        // READY appears twice but yields one chip, and the result is sorted alphabetically.
        QTest::newRow("plain order") << QStringList{"READY", "ALERT", "BAP_MODE", "ARMED", "READY"}
                                     << QStringList{"ALERT", "ARMED", "BAP_MODE", "READY"};
        QTest::newRow("no states") << QStringList{"-", "-"} << QStringList{};
        // An empty-string state is dropped just like a missing one.
        QTest::newRow("empty state") << QStringList{"", "NEW", "-"} << QStringList{"NEW"};
    }
    void statesPresent_distinctSortedWithoutBlanks()
    {
        QFETCH(QStringList, states);
        QFETCH(QStringList, chips);
        QList<Json> records;
        for (const QString &s : states)
            records << TagsFixture::tag(QString::number(records.size()), "t", {},
                                        s == "-" ? std::nullopt : std::optional(s));
        QCOMPARE(statesPresent(tagsOf(records)), chips);
    }

    void stateColor_byExactCode_data()
    {
        QTest::addColumn<QString>("state"); // "-" for none
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QColor>("color");
        // Each code is checked under both palettes; the success, danger, info and accent colours
        // are the same in both, while muted and faint come from the palette.
        for (const bool dark : {true, false}) {
            const VisionColors &p = dark ? VisionColors::dark() : VisionColors::light();
            const QList<std::pair<const char *, QColor>> table = {
                {"LOGGING", AppColors::success},
                {"ARMED", AppColors::success},
                {"READY", AppColors::success},
                {"ALERT", AppColors::danger},
                {"INVALID", AppColors::danger},
                {"FINISHED", AppColors::info},
                {"NEW", AppColors::accent},
                {"SLEEP", p.textMuted},
                {"STANDBY", p.textMuted},
                {"BAP_MODE", p.textMuted},
                {"logging", p.textFaint},
                {"UNKNOWN", p.textFaint},
                {"-", p.textFaint},
            };
            for (const auto &[state, color] : table)
                QTest::addRow("%s %s", state, dark ? "dark" : "light") << state << dark << color;
        }
    }
    void stateColor_byExactCode()
    {
        QFETCH(QString, state);
        QFETCH(bool, dark);
        QFETCH(QColor, color);
        const std::optional<QString> code = state == "-" ? std::nullopt : std::optional(state);
        QCOMPARE(stateColor(code, dark ? VisionColors::dark() : VisionColors::light()), color);
    }

    // 2799 mV is shown as "2.80 V" after rounding yet counts as low, while 2800 does not. Lowness
    // is therefore judged on the exact millivolts, not on the rounded text.
    void battery_exactQuotientDecides_data()
    {
        QTest::addColumn<qint64>("millivolts");
        QTest::addColumn<bool>("low");
        QTest::addColumn<QString>("text");
        QTest::newRow("2799") << qint64(2799) << true << "2.80 V";
        QTest::newRow("2800") << qint64(2800) << false << "2.80 V";
        QTest::newRow("3000") << qint64(3000) << false << "3.00 V";
        QTest::newRow("0") << qint64(0) << true << "0.00 V";
    }
    void battery_exactQuotientDecides()
    {
        QFETCH(qint64, millivolts);
        QFETCH(bool, low);
        QFETCH(QString, text);
        QCOMPARE(batteryLow(millivolts), low);
        QCOMPARE(TagsTexts::volts(millivolts), text);
    }

    void lastSeen_enUsMonthDayAndTime()
    {
        // No last-seen time shows an em dash.
        QCOMPARE(TagsTexts::lastSeen(std::nullopt), QStringLiteral("—"));
        const QDateTime t(QDate(2024, 3, 5), QTime(14, 7, 30), Qt::LocalTime);
        // Seconds are dropped and the day is not zero-padded: 5 March, 14:07:30 gives "Mar 5
        // 14:07".
        QCOMPARE(TagsTexts::lastSeen(t), QStringLiteral("Mar 5 14:07"));
    }

    void firstDisplay_withoutOrganisation_showsTheTextAndAsksNothing()
    {
        TagsFixture f;
        // An empty organisation list leaves bootstrap with no current organisation.
        f.session.server.on("GET", "/api/v1/organisations/", FakeAnswer::json(200, "[]"));
        f.session.run(f.session.state->bootstrap());
        QVERIFY(!f.session.state->currentOrganisation());
        // Clears the recorded requests, so that tagRequests only lists what follows.
        f.session.server.clear();
        TagsScreenState state(*f.session.state);
        // A fresh state reports loading before its first didChangeDependencies.
        QVERIFY(state.loading());
        state.didChangeDependencies();
        // Without an organisation, the call ends loading at once and sets the noOrganisation error
        // instead of requesting tags.
        QVERIFY(!state.loading());
        QCOMPARE(state.error(), PatternTexts::noOrganisation);
        // The short wait gives any stray tag request time to be recorded.
        QTest::qWait(50);
        QVERIFY(f.tagRequests().isEmpty());
    }

    void load_failure_showsLoadWordsAndKeepsThePage()
    {
        Page p;
        p.f.servePage("o1", TagsFixture::page(kThree, 3));
        p.show();
        // After a good first page, the same route now answers 403 with a detail.
        p.f.session.server.on("GET", "/api/v1/organizations/o1/tags/paginated",
                              FakeAnswer::json(403, R"({"detail": "Not a member"})"));
        p.state.load();
        p.waitLoaded();
        // A list load shows the server's words, not the permission sentence.
        QCOMPARE(p.state.error(), QStringLiteral("Not a member"));
        // A failed reload keeps the previous tags and total.
        QCOMPARE(p.state.tags().size(), 3);
        QCOMPARE(p.state.total(), 3);
    }

    void organisationSwitch_loadsPageZeroAndKeepsSearchAndChip()
    {
        Page p;
        // A total of 300 at 50 per request gives six pages, so two nextPage calls stay in range.
        p.f.servePage("o1", TagsFixture::page(kThree, 300));
        p.show();
        p.state.nextPage();
        p.waitLoaded();
        p.state.nextPage();
        p.waitLoaded();
        QCOMPARE(p.state.page(), 2);
        p.state.setSearch("al");
        p.state.chooseState(QStringLiteral("READY"));
        p.state.toggleSelect("a");
        // This connection is what lets an organisation switch reach the state.
        QObject::connect(p.f.session.state.get(), &AppState::changed, &p.state,
                         &TagsScreenState::didChangeDependencies);
        p.f.selectOrganisation("Two");
        p.waitLoaded();
        // Pages 0, 1 and 2 of o1 are loaded at skip 0, 50 and 100; the switch then loads o2 from
        // skip 0. The search and chip survive the switch, but the selection is emptied.
        QCOMPARE(p.f.tagRequests(),
                 QStringList({"GET o1 skip=0&limit=50", "GET o1 skip=50&limit=50",
                              "GET o1 skip=100&limit=50", "GET o2 skip=0&limit=50"}));
        QCOMPARE(p.state.page(), 0);
        QCOMPARE(p.state.lastOrgId(), QStringLiteral("o2"));
        QCOMPARE(p.state.search(), QStringLiteral("al"));
        QCOMPARE(p.state.stateFilter(), QStringLiteral("READY"));
        QVERIFY(p.state.selectedIds().isEmpty());

        // "Twin" has the same identifier: no reload.
        p.f.selectOrganisation("Twin");
        // The wait leaves room for a reload; the count must stay at four.
        QTest::qWait(50);
        QCOMPARE(p.f.tagRequests().size(), 4);
    }

    void overlappingLoads_latestStartedWins()
    {
        Page p;
        // This reply is held back, so it lands after the later load has already finished.
        p.f.servePage("o1", TagsFixture::page({TagsFixture::tag("old", "Old")}, 1), 300);
        p.state.didChangeDependencies();
        QVERIFY(p.f.session.server.waitForRequests(4)); // three of the restore, then the page
        p.f.servePage("o1", TagsFixture::page({TagsFixture::tag("new", "New")}, 1));
        // The second load starts while the first is still in flight; only its reply may fill the
        // list.
        p.state.load();
        QTRY_COMPARE(namesOf(p.state.tags()), QStringList{"New"});
        // Loading ends with the latest load, even though the first reply is still pending.
        QVERIFY(!p.state.loading());
        QTest::qWait(400); // the first reply arrives now and is dropped
        QCOMPARE(namesOf(p.state.tags()), QStringList{"New"});
    }

    void load_reducesTheSelectionToThePage()
    {
        Page p;
        p.f.servePage("o1", TagsFixture::page(kThree, 3));
        p.show();
        p.state.startSelecting();
        // The selection keeps tap order: c, a, b. Tapping a again removes it and leaves c, b in
        // their order.
        for (const char *id : {"c", "a", "b"})
            p.state.toggleSelect(id);
        p.state.toggleSelect("a");
        QCOMPARE(p.state.selectedIds(), QStringList({"c", "b"}));
        // The reloaded page holds only Beta, so only b stays selected, and select mode stays on.
        p.f.servePage("o1", TagsFixture::page({kThree[1]}, 1));
        p.state.load();
        p.waitLoaded();
        QCOMPARE(p.state.selectedIds(), QStringList({"b"}));
        QVERIFY(p.state.selectMode());
    }

    // In every row a reload follows the POST. On 204, the selection and select mode are cleared
    // with no message. On 403, the permission sentence replaces the server's detail. On 500, the
    // detail is shown. Both failures keep the selection and select mode.
    void bulkDelete_oneRequestInSelectionOrder_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message"); // empty: none
        QTest::addColumn<bool>("selectModeAfter");
        QTest::newRow("deleted") << 204 << "" << false;
        QTest::newRow("refused") << 403 << PatternTexts::permission << true;
        QTest::newRow("failed") << 500 << "Trash is full" << true;
    }
    void bulkDelete_oneRequestInSelectionOrder()
    {
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(bool, selectModeAfter);
        Page p;
        p.f.servePage("o1", TagsFixture::page(kThree, 3));
        p.show();
        p.f.session.server.on("POST", "/api/v1/organizations/o1/tags/bulk-delete",
                              status == 204
                                  ? FakeAnswer::empty(204)
                                  : FakeAnswer::json(status, R"({"detail": "Trash is full"})"));
        p.state.startSelecting();
        for (const char *id : {"c", "a", "b"})
            p.state.toggleSelect(id);
        p.state.setSearch("gamma"); // hides a and b: they are deleted all the same
        p.f.session.server.clear();
        p.state.bulkDelete();
        // bulkDeleting is already true when the confirmed call returns.
        QVERIFY(p.state.bulkDeleting());
        QTRY_VERIFY(!p.state.bulkDeleting());
        p.waitLoaded();
        // The question counts the selected tags (3), not the visible ones.
        QCOMPARE(p.questions, QStringList{"Delete 3 tag(s) | Delete the 3 selected tag(s)? They "
                                          "will be moved to the trash."});
        // One POST carries the ids in selection order, followed by a reload of page 0.
        QCOMPARE(p.f.tagRequests(),
                 QStringList({R"(POST o1/bulk-delete ["c","a","b"])", "GET o1 skip=0&limit=50"}));
        QCOMPARE(p.messages.size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty())
            QCOMPARE(p.messages.first().first().toString(), message);
        QCOMPARE(p.state.selectMode(), selectModeAfter);
        QCOMPARE(p.state.selectedIds().size(), selectModeAfter ? 3 : 0);
    }

    void bulkDelete_declinedOrEmpty_sendsNothing()
    {
        Page p;
        p.f.servePage("o1", TagsFixture::page(kThree, 3));
        p.show();
        p.f.session.server.clear();
        p.state.startSelecting();
        p.state.bulkDelete(); // nothing selected: not even a question
        QVERIFY(p.questions.isEmpty());
        p.state.toggleSelect("a");
        // Declining: the question is asked once, nothing is sent, and the selection and select
        // mode stay as they were.
        p.answer = false;
        p.state.bulkDelete();
        QCOMPARE(p.questions.size(), 1);
        QTest::qWait(50);
        QVERIFY(p.f.tagRequests().isEmpty());
        QCOMPARE(p.state.selectedIds(), QStringList{"a"});
        QVERIFY(p.state.selectMode());
    }

    // The question was asked for One's tags; the user switched to Two before answering.
    void bulkDelete_confirmedAfterASwitch_sendsNothing()
    {
        Page p;
        p.f.servePage("o1", TagsFixture::page(kThree, 3));
        p.show();
        QObject::connect(p.f.session.state.get(), &AppState::changed, &p.state,
                         &TagsScreenState::didChangeDependencies);
        std::function<void()> pending;
        // Keeps the confirmation for later instead of answering at once.
        p.state.setConfirm([&pending](const QString &, const QString &, std::function<void()> yes) {
            pending = std::move(yes);
        });
        p.state.startSelecting();
        p.state.toggleSelect("a");
        p.state.bulkDelete();
        QVERIFY(pending);
        p.f.selectOrganisation("Two");
        p.waitLoaded();
        p.f.session.server.clear();
        // Running the kept confirmation after the switch is expected to send nothing and to leave
        // bulkDeleting false.
        pending();
        QTest::qWait(50);
        QVERIFY(p.f.tagRequests().isEmpty());
        QVERIFY(!p.state.bulkDeleting());
    }

    void deleteTag_askedByName_reloadsOnSuccess()
    {
        Page p;
        p.f.servePage("o1", TagsFixture::page(kThree, 3));
        p.show();
        p.f.session.server.clear();
        // Index 1 is Beta, so the question names it and the DELETE carries its id b.
        p.state.deleteTag(p.state.tags()[1]);
        QTRY_COMPARE(p.f.tagRequests(), QStringList({"DELETE o1/b", "GET o1 skip=0&limit=50"}));
        QCOMPARE(p.questions,
                 QStringList{"Delete tag | Delete \"Beta\"? It will be moved to the trash."});
        QCOMPARE(p.messages.size(), 0);
    }

    // Actions differ from list loads: 403 shows the permission sentence, while 404 shows the
    // server's detail.
    void deleteTag_failure_showsActionWordsWithoutReload_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("403") << 403 << PatternTexts::permission;
        QTest::newRow("404") << 404 << "Tag not found";
    }
    void deleteTag_failure_showsActionWordsWithoutReload()
    {
        QFETCH(int, status);
        QFETCH(QString, message);
        Page p;
        p.f.servePage("o1", TagsFixture::page(kThree, 3));
        p.show();
        p.f.session.server.on("DELETE", "/api/v1/organizations/o1/tags/a",
                              FakeAnswer::json(status, R"({"detail": "Tag not found"})"));
        p.f.session.server.clear();
        p.state.deleteTag(p.state.tags()[0]);
        QTRY_COMPARE(p.messages.size(), 1);
        QCOMPARE(p.messages.first().first().toString(), message);
        QTest::qWait(50);
        // After a failed delete, no reload follows the DELETE.
        QCOMPARE(p.f.tagRequests(), QStringList{"DELETE o1/a"});
    }

    // Deleting every tag of the last page leaves the index where it was.
    void emptiedLastPage_staysPastTheCount()
    {
        Page p;
        // A total of 103 at 50 per page gives three pages, so two nextPage calls reach index 2.
        p.f.servePage("o1", TagsFixture::page(kThree, 103));
        p.show();
        p.state.nextPage();
        p.state.nextPage();
        p.waitLoaded();
        p.state.startSelecting();
        for (const Tag &t : p.state.tags())
            p.state.toggleSelect(t.id);
        // After the delete, the server reports 100 in total with an empty page. The page count
        // drops to 2, but the index stays at 2, so the text reads "Page 3 of 2", previous is
        // offered and next is not.
        p.f.servePage("o1", TagsFixture::page({}, 100));
        p.state.bulkDelete();
        QTRY_VERIFY(!p.state.bulkDeleting());
        p.waitLoaded();
        QCOMPARE(p.state.page(), 2);
        QCOMPARE(TagsTexts::pagerText(p.state.total(), p.state.page(), p.state.pageCount()),
                 QStringLiteral("100 total · Page 3 of 2"));
        QVERIFY(p.state.hasPrevious());
        QVERIFY(!p.state.hasNext());
        QVERIFY(p.state.filtered().isEmpty());
    }
};

QTEST_MAIN(TagsScreenStateTest)
#include "tags_screen_state_test.moc"
