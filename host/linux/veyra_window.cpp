/*
 * Turns an engine project into a running engine whose view fills a Qt window. Create sets the
 * geometry and goes on to OnCreated, which creates the engine and controller, registers the
 * plug-ins, embeds the view and asks for a frame. The window stays hidden until that frame calls
 * back. The controller handle is the shared state: it is null before creation and after shutdown,
 * and closing and destruction both end in the same release.
 */
#include "veyra_window.h"

#include "plugin_registrant.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <vector>

EngineProject::EngineProject(const QString &base)
    : assets_path(base + QStringLiteral("/veyra_assets")),
      icu_data_path(base + QStringLiteral("/icudtl.dat")),
      module_path(base + QStringLiteral("/app.so"))
{}

VeyraWindow::VeyraWindow(EngineProject p) : project(std::move(p)) {}

// Covers a window that was never closed, such as after a failed Create, and runs before the
// QWidget base deletes its children.
VeyraWindow::~VeyraWindow() { OnDestroyed(); }

bool VeyraWindow::Create(const QString &title, QPoint origin, QSize size)
{
    // The geometry must be set before OnCreated, which passes width() and height() to the view
    // controller.
    setWindowTitle(title);
    // Logical units: Qt scales them by the screen's device pixel ratio.
    setGeometry(QRect(origin, size));
    return OnCreated();
}

bool VeyraWindow::OnCreated()
{
    // The properties hold bare pointers, so these strings and the argument buffers below must
    // outlive the engine creation call.
    const std::u16string assets = project.assets_path.toStdU16String();
    const std::u16string icu = project.icu_data_path.toStdU16String();
    const std::u16string module = project.module_path.toStdU16String();
    std::vector<QByteArray> args;
    for (const QString &a : project.entry_arguments)
        args.push_back(a.toUtf8());
    // Pointers are taken once args is complete, so no later growth of that vector can disturb
    // them.
    std::vector<const char *> argv;
    for (const QByteArray &a : args)
        argv.push_back(a.constData());

    VeyraDesktopEngineProperties props{};
    props.assets_path = assets.c_str();
    props.icu_data_path = icu.c_str();
    props.module_path = module.c_str();
    props.entry_point = project.entry_point.constData();
    props.entry_argument_count = int(argv.size());
    props.entry_arguments = argv.empty() ? nullptr : argv.data();
    props.engine_option_0 = project.engine_options[0];
    props.engine_option_1 = project.engine_options[1];

    VeyraDesktopEngineRef engine = VeyraDesktopEngineCreate(&props);
    if (!engine)
        return false;
    VeyraDesktopViewControllerRef controller = VeyraDesktopViewControllerCreate(width(), height(), engine);
    VeyraDesktopViewControllerRef previous = std::exchange(view_controller, controller);
    if (previous)
        VeyraDesktopViewControllerDestroy(previous);
    // A controller without a view is left in the member, where OnDestroyed will find and release
    // it.
    if (!view_controller || !VeyraDesktopViewControllerGetView(view_controller))
        return false;

    RegisterAllPlugins(VeyraDesktopViewControllerGetEngine(view_controller));

    auto *child = static_cast<QWidget *>(VeyraDesktopViewGetHWND(VeyraDesktopViewControllerGetView(view_controller)));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Adding the view to the layout makes it a child of this window and lets it follow every
    // resize.
    layout->addWidget(child);

    // Set before the redraw is requested, so the first frame cannot pass without showing the
    // window.
    VeyraDesktopEngineSetNextFrameCallback(VeyraDesktopViewControllerGetEngine(view_controller), &onFirstFrame, this);
    VeyraDesktopViewControllerForceRedraw(view_controller);
    return true;
}

void VeyraWindow::onFirstFrame(void *self)
{
    auto *w = static_cast<VeyraWindow *>(self);
    ++w->showCount_;
    w->showNormal();
    // Start-up measurements end the program at its first frame.
    if (qEnvironmentVariableIsSet("KORVANE_EXIT_AFTER_FIRST_FRAME"))
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

void VeyraWindow::OnDestroyed()
{
    // The handle is cleared before the release, so the destructor's call after a close does
    // nothing.
    if (VeyraDesktopViewControllerRef c = std::exchange(view_controller, nullptr)) {
        // The view is a child of this window: let the controller delete it.
        VeyraDesktopViewControllerDestroy(c);
    }
}

void VeyraWindow::closeEvent(QCloseEvent *e)
{
    OnDestroyed();
    e->accept();
}

bool VeyraWindow::event(QEvent *e)
{
    // Font changes can arrive before the engine exists or after the close, hence the check of the
    // handle.
    if (e->type() == QEvent::ApplicationFontChange && view_controller)
        VeyraDesktopEngineReloadSystemFonts(VeyraDesktopViewControllerGetEngine(view_controller));
    return QWidget::event(e);
}
