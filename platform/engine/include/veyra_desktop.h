#ifndef VEYRA_DESKTOP_H_
#define VEYRA_DESKTOP_H_
/* The engine's C interface, as the host programs call it. */

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef _WIN32
#include <wchar.h>
typedef wchar_t VeyraChar16;
#ifdef VEYRA_ENGINE_BUILDING
#define VEYRA_EXPORT __declspec(dllexport)
#else
#define VEYRA_EXPORT __declspec(dllimport)
#endif
#else
#ifdef __cplusplus
typedef char16_t VeyraChar16;
#else
typedef uint_least16_t VeyraChar16;
#endif
#define VEYRA_EXPORT __attribute__((visibility("default")))
#endif

/* Plug-in registration functions: exported by the plug-in library, or by the
   program that links the plug-in in; callers bind them through the import table. */
#ifdef _WIN32
#define VEYRA_PLUGIN_EXPORT __declspec(dllexport)
#else
#define VEYRA_PLUGIN_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct VeyraDesktopEngineState *VeyraDesktopEngineRef;
typedef struct VeyraDesktopViewControllerState *VeyraDesktopViewControllerRef;
typedef struct VeyraDesktopView *VeyraDesktopViewRef;
typedef struct VeyraDesktopMessenger *VeyraDesktopMessengerRef;
typedef struct VeyraDesktopPluginRegistrar *VeyraDesktopPluginRegistrarRef;

/* The native window handle of a view: an HWND on Windows, the root widget elsewhere. */
typedef void *VeyraNativeWindow;

typedef struct {
    const VeyraChar16 *assets_path;   /* assets folder */
    const VeyraChar16 *icu_data_path; /* ICU data file */
    const VeyraChar16 *module_path;   /* the application module */
    const char *entry_point;          /* entry name; NULL or "" for the default */
    int entry_argument_count;
    const char **entry_arguments; /* UTF-8; NULL when the count is 0 */
    int32_t engine_option_0;
    int32_t engine_option_1;
} VeyraDesktopEngineProperties;

typedef void (*VeyraDesktopNextFrameCallback)(void *user_data);

/* The default entry the module exports. */
#define VEYRA_DEFAULT_ENTRY_POINT "veyra_module_main"

/* Null when the application module's file is missing. The module is loaded
   after the view's first frame; one that cannot be loaded or has no entry is
   then logged and ends the program with exit code 1. */
VEYRA_EXPORT VeyraDesktopEngineRef VeyraDesktopEngineCreate(const VeyraDesktopEngineProperties *properties);
/* Only for an engine no controller has taken over. */
VEYRA_EXPORT bool VeyraDesktopEngineDestroy(VeyraDesktopEngineRef engine);
VEYRA_EXPORT VeyraDesktopMessengerRef VeyraDesktopEngineGetMessenger(VeyraDesktopEngineRef engine);
VEYRA_EXPORT VeyraDesktopPluginRegistrarRef VeyraDesktopEngineGetPluginRegistrar(VeyraDesktopEngineRef engine,
                                                                                 const char *plugin_name);
VEYRA_EXPORT void VeyraDesktopEngineSetNextFrameCallback(VeyraDesktopEngineRef engine,
                                                         VeyraDesktopNextFrameCallback callback, void *user_data);
VEYRA_EXPORT void VeyraDesktopEngineReloadSystemFonts(VeyraDesktopEngineRef engine);

/* Takes ownership of the engine and creates its view; the module runs in it
   after the first frame. Null on failure. */
VEYRA_EXPORT VeyraDesktopViewControllerRef VeyraDesktopViewControllerCreate(int width, int height,
                                                                            VeyraDesktopEngineRef engine);
VEYRA_EXPORT void VeyraDesktopViewControllerDestroy(VeyraDesktopViewControllerRef controller);
VEYRA_EXPORT VeyraDesktopEngineRef VeyraDesktopViewControllerGetEngine(VeyraDesktopViewControllerRef controller);
VEYRA_EXPORT VeyraDesktopViewRef VeyraDesktopViewControllerGetView(VeyraDesktopViewControllerRef controller);
VEYRA_EXPORT void VeyraDesktopViewControllerForceRedraw(VeyraDesktopViewControllerRef controller);
/* True, with *result set, when the engine or a plug-in handled the message. */
VEYRA_EXPORT bool VeyraDesktopViewControllerHandleTopLevelWindowProc(VeyraDesktopViewControllerRef controller,
                                                                     VeyraNativeWindow window, unsigned int message,
                                                                     uintptr_t wparam, intptr_t lparam,
                                                                     intptr_t *result);
VEYRA_EXPORT VeyraNativeWindow VeyraDesktopViewGetHWND(VeyraDesktopViewRef view);

VEYRA_EXPORT VeyraDesktopMessengerRef VeyraDesktopPluginRegistrarGetMessenger(VeyraDesktopPluginRegistrarRef registrar);

/* Dots per inch of the monitor (a monitor handle on Windows; ignored elsewhere). */
VEYRA_EXPORT unsigned int VeyraDesktopGetDpiForMonitor(void *monitor);
/* Re-binds the standard streams after a console was attached. */
VEYRA_EXPORT void VeyraDesktopResyncOutputStreams(void);

#ifdef __cplusplus
}
#endif

#endif /* VEYRA_DESKTOP_H_ */
