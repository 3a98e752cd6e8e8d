// Cost of a theme switch on a window the size of the dashboard's, filled like a busy page:
// restyling every widget, the two snapshots of the cross-fade, and one frame of the fade.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>

#include "theme/style_roles.h"
#include "theme/theme_controller.h"
#include "widgets/vision_widgets.h"

namespace {

// Builds 24 cards in four rows of six (row i / 6, column i % 6). The layouts give every widget to
// root, so the returned pointer frees the whole tree.
std::unique_ptr<QWidget> busyWindow()
{
    auto root = std::make_unique<QWidget>();
    root->setAutoFillBackground(true);
    root->resize(1280, 820);
    auto *grid = new QGridLayout(root.get());
    for (int i = 0; i < 24; ++i) {
        auto *card = new VisionCard;
        card->contentLayout()->addWidget(new QLabel(QStringLiteral("Tag %1").arg(i)));
        card->contentLayout()->addWidget(new StatusBadge(QStringLiteral("LOGGING"), Qt::green));
        auto *edit = new QLineEdit(QStringLiteral("value"));
        card->contentLayout()->addWidget(edit);
        auto *button = new QPushButton(QStringLiteral("Save"));
        setButtonStyle(button, ButtonVariant::primary);
        card->contentLayout()->addWidget(button);
        auto *combo = new QComboBox;
        combo->addItem(QStringLiteral("One"));
        card->contentLayout()->addWidget(combo);
        card->contentLayout()->addWidget(new QCheckBox(QStringLiteral("Alert")));
        grid->addWidget(card, i / 6, i % 6);
    }
    // Showing the window and turning the event loop first lets layout and the first paint happen
    // before any timing.
    root->show();
    QApplication::processEvents();
    return root;
}

void BM_RestyleWithoutFade(benchmark::State &state)
{
    ThemeController controller;
    // A first apply without a fade sets a known starting theme before the window exists.
    controller.apply(ThemeMode::dark, false);
    auto window = busyWindow();
    bool light = false;
    for (auto _ : state) {
        light = !light;
        // light flips on every pass, so every iteration is a real switch. processEvents then
        // delivers the restyle and paint events it queued.
        controller.apply(light ? ThemeMode::light : ThemeMode::dark, false);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_RestyleWithoutFade)->Unit(benchmark::kMillisecond);

void BM_SwitchWithFadeStart(benchmark::State &state)
{
    ThemeController controller;
    controller.apply(ThemeMode::dark, false);
    auto window = busyWindow();
    bool light = false;
    for (auto _ : state) {
        light = !light;
        controller.apply(light ? ThemeMode::light : ThemeMode::dark, true);
        // Timing is paused while the fade runs out, so only the cost of starting the switch is
        // counted and the next pass never begins mid-fade.
        state.PauseTiming();
        while (controller.fading())
            QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SwitchWithFadeStart)->Unit(benchmark::kMillisecond);

void BM_FadeFrame(benchmark::State &state)
{
    ThemeController controller;
    controller.apply(ThemeMode::dark, false);
    auto window = busyWindow();
    // The fade is started and never waited on, so its widget stays in place for the repeated
    // frames below.
    controller.apply(ThemeMode::light, true);
    QWidget *fade = window->findChild<QWidget *>(QStringLiteral("veltThemeFade"));
    for (auto _ : state) {
        // repaint paints at once rather than queueing an update, so each pass is one full frame of
        // the fade.
        fade->repaint();
    }
}
BENCHMARK(BM_FadeFrame)->Unit(benchmark::kMillisecond);

void BM_WindowRepaint(benchmark::State &state)
{
    ThemeController controller;
    controller.apply(ThemeMode::dark, false);
    auto window = busyWindow();
    // This baseline is a plain repaint with no theme change, to compare with the fade frame.
    for (auto _ : state)
        window->repaint();
}
BENCHMARK(BM_WindowRepaint)->Unit(benchmark::kMillisecond);

} // namespace
