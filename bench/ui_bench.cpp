#include "ui_bench.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <functional>
#include <iomanip>
#include <optional>
#include <stdexcept>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

#include "core_bench.h"
#include "tests/support/median_timing.h"
#include "tests/support/scripted_dialogs.h"
#include "ui/dialog_service.h"
#include "ui/main_window.h"
#include "ui/progress_window.h"

namespace orvendel {

namespace uibench {

namespace {

constexpr double kCombineTarget = 3.0;
constexpr double kStartupTarget = 1.2;

QString LastMessage(const ScriptedDialogs& User) { return User.Shown.empty() ? QString() : User.Shown.back().Text; }

void Click(MainWindow& Window, const char* Button) { Window.findChild<QPushButton*>(Button)->click(); }

// A window with both images chosen and the result previewed.
void PrepareCombination(MainWindow& Window, ScriptedDialogs& User, const corebench::BenchCase& Case) {
    User.OpenAnswers = {QString::fromStdString(Case.Rom1), QString::fromStdString(Case.Rom2)};
    Click(Window, "cmdROM1Select");
    Click(Window, "cmdROM2Select");
    Click(Window, "cmdResult");
}

double Seconds(const std::function<void()>& Work) {
    QElapsedTimer timer;
    timer.start();
    Work();
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

// Shows the widget and waits for its first paint.
void ShowAndPaint(QWidget& Widget) {
    struct PaintWatcher : QObject {
        bool Painted = false;
        bool eventFilter(QObject*, QEvent* Event) override {
            if (Event->type() == QEvent::Paint) Painted = true;
            return false;
        }
    } watcher;
    Widget.installEventFilter(&watcher);
    Widget.show();
    QElapsedTimer waited;
    waited.start();
    while (!watcher.Painted && waited.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    Widget.removeEventFilter(&watcher);
    if (!watcher.Painted) throw std::runtime_error("window was never painted");
}

// Lets the window system's late events (exposures, configure notices) arrive
// and be handled, as they would be long before a user clicks.
void Settle() {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 50) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

using Comparison = MedianPair;

// Seconds of one click on Combine, in a window prepared and idle beforehand.
double TimeCombineClick(const corebench::BenchCase& Case, const std::string& Output) {
    ScriptedDialogs user;
    MainWindow window(user, QDir::tempPath());
    PrepareCombination(window, user, Case);
    // Painted and idle, so that only the combination's own work is timed.
    ShowAndPaint(window);
    Settle();
    user.SaveAnswers = {QString::fromStdString(Output)};
    const double seconds = Seconds([&] { Click(window, "cmdCombine"); });
    if (LastMessage(user) != QLatin1String("Combination complete!")) {
        throw std::runtime_error("combination through the window did not complete: " + LastMessage(user).toStdString());
    }
    return seconds;
}

Comparison TimeCombination(const corebench::BenchCase& Case, const std::string& Folder, int Runs) {
    const std::string output = Folder + "/ui_out.bin";
    return AlternatingMedians(
        Runs, [&] { return TimeCombineClick(Case, output); },
        [&] { return Seconds([&] { corebench::CombineWithNullSink(Case, output); }); });
}

// Runs this program as a start-up probe and times it from spawn to exit.
double TimeProbeProcess(const char* Which) {
    static const std::string self = QCoreApplication::applicationFilePath().toStdString();
    std::vector<std::string> args{self, kStartupProbeFlag, Which};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    return Seconds([&] {
        // The probe's Qt warnings would drown the figures.
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t child = 0;
        const int failed = posix_spawn(&child, self.c_str(), &quiet, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&quiet);
        if (failed != 0) throw std::runtime_error("cannot start the start-up probe");
        int status = 0;
        if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            throw std::runtime_error(std::string("start-up probe failed: ") + Which);
        }
    });
}

// What a user waits for: a whole process from start to the first paint,
// for the main window and for a baseline probe.
Comparison TimeProcessStartup(const char* Baseline, int Runs) {
    return AlternatingMedians(
        Runs, [] { return TimeProbeProcess("main"); }, [&] { return TimeProbeProcess(Baseline); });
}

// The window alone, in a process whose fonts and style are already loaded.
Comparison TimeStartup(int Runs) {
    ScriptedDialogs user;
    return AlternatingMedians(
        Runs,
        [&] {
            return Seconds([&] {
                MainWindow window(user, QDir::tempPath());
                ShowAndPaint(window);
            });
        },
        [] {
            return Seconds([] {
                QWidget widget;
                widget.setFixedSize(473, 481);
                ShowAndPaint(widget);
            });
        });
}

void Render(const corebench::BenchCase& Case, const QString& Folder) {
    QDir().mkpath(Folder);
    ScriptedDialogs user;
    MainWindow window(user, QDir::tempPath());
    ShowAndPaint(window);
    // The placeholder pictures follow the first paint.
    Settle();
    window.grab().save(Folder + "/main_window_start.png");
    PrepareCombination(window, user, Case);
    QCoreApplication::processEvents();
    window.grab().save(Folder + "/main_window_preview.png");

    // Fed as the combination feeds it, half-way through the ROM 2 stage.
    ProgressWindow progress;
    progress.SetStage(QStringLiteral("Writing Lock-On ROM to combined ROM..."));
    progress.SetTotal(Case.OutputLength);
    progress.SetProgress(Case.OutputLength * 3 / 4 / 4096 * 4096);
    ShowAndPaint(progress);
    progress.grab().save(Folder + "/progress_window.png");
}

// One line of figures; without a target the line is for information.
void Report(std::ostream& Out, const std::string& What, const Comparison& Figures, const char* Against,
            std::optional<double> Target = std::nullopt) {
    Out << std::fixed << std::setprecision(2) << "  " << What << ": " << Figures.Measured * 1000 << " ms, " << Against
        << ": " << Figures.Baseline * 1000 << " ms, ratio " << Figures.Ratio();
    if (Target) {
        const bool met = Figures.Ratio() <= *Target;
        Out << " (target <= " << std::setprecision(1) << *Target << ": " << (met ? "met" : "MISSED") << ")\n";
    } else {
        Out << " (for information)\n";
    }
}

}  // namespace

void RunUiBenchmarks(std::ostream& Out, const std::string& ScratchFolder, const std::string& RenderFolder, int Runs) {
    const std::vector<corebench::BenchCase> cases = corebench::MakeBenchCases(ScratchFolder);
    const corebench::BenchCase& sonic3 = cases.front();

    Out << "User interface on the '" << QGuiApplication::platformName().toStdString() << "' platform, median of "
        << Runs << " runs:\n";
    Report(Out, "combination through the window, " + sonic3.Name, TimeCombination(sonic3, ScratchFolder, Runs),
           "writer with a null sink", kCombineTarget);
    // Any text at all makes Qt load the system's font configuration; this
    // baseline pays for that too, and so shows what the window itself costs.
    Report(Out, "program start-up to the main window's first paint", TimeProcessStartup("label", Runs),
           "to a bare widget's with one label", kStartupTarget);
    Report(Out, "program start-up, main window", TimeProcessStartup("bare", Runs), "bare widget without text");
    Report(Out, "in a warm process, window built and first painted", TimeStartup(Runs), "bare widget");

    Render(sonic3, QString::fromStdString(RenderFolder));
    Out << "  renders written to " << RenderFolder << "\n";
}

int RunStartupProbe(int argc, char** argv, const std::string& Which) {
    QApplication app(argc, argv);
    if (Which == "main") {
        ScriptedDialogs user;
        MainWindow window(user, QDir::tempPath());
        ShowAndPaint(window);
    } else {
        QWidget widget;
        widget.setFixedSize(473, 481);
        if (Which == "label") new QLabel(QStringLiteral("Orvendel"), &widget);
        ShowAndPaint(widget);
    }
    return 0;
}

}  // namespace uibench

}  // namespace orvendel
