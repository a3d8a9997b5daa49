#pragma once
// The program's resource library: the bundle vlnres.dll of the user's language, loaded at
// start-up and kept for the life of the process, plus the program's own few texts. Ids are the
// named constants of ui/base/ResourceIds.h. User-interface thread only.

#include <QIcon>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

#include "ui/base/DialogTemplate.h"

// The file name of the bundle in every folder it is looked for in.
inline constexpr char kResourceLibraryFile[] = "vlnres.dll";
// Shown when no folder has a usable bundle.
inline constexpr char kResourceLibraryMissing[] =
    "Unable to load resource dll. Please reinstall Velunder";

// Loads the bundle from the first folder of the search path that holds a usable one: the
// program's own folder, then the installed data folder. Adds its fonts. On failure reports
// kResourceLibraryMissing (once per call) and keeps what an earlier call loaded; callers go on
// either way, with empty texts when nothing is loaded.
bool LoadResourceLibrary();
bool IsResourceLibraryLoaded();

// The text of a string id, cut to 499 characters as the program's text buffers hold 500 with
// the terminator; "" when no bundle is loaded or it has no such text.
QString LoadText(int id);
// True when the bundle's string 1 is exactly the English text: pages pick English layouts.
bool IsEnglishUi();
// A text of the program itself (IDS_PROG_*), there even when the bundle is not.
QString LoadProgramText(int id);

// A picture drawn at size (its own size when size is empty); null when missing or unloaded.
QPixmap LoadPicture(int id, QSize size = QSize());
// The part of a picture inside part, at the picture's own size, for a large picture of which
// only that part ever shows; null when missing or unloaded.
QPixmap LoadPicturePart(int id, const QRect& part);
// The size a picture was drawn for (icons: twice their hot spot); invalid when missing.
QSize PictureSize(int id);
// A picture as an icon, whose disabled mode gives the greyed look of disabled links.
QIcon LoadIcon(int id);
// A dialog template; nullptr when missing or unloaded. Valid until the bundle is unloaded.
const DialogTemplate* LoadDialogTemplate(int id);

// ---- seams for tests, tools and the window layer ----

// The folders looked in, in order. An empty list restores the default.
QStringList ResourceLibrarySearchPath();
void SetResourceLibrarySearchPath(const QStringList& folders);
// Shows the failure to the user; the default is an error message box. Empty restores it.
using ResourceErrorReporter = std::function<void(const QString& message)>;
void SetResourceErrorReporter(ResourceErrorReporter reporter);
// Forgets the loaded bundle, as at process start (the program itself never unloads it).
void UnloadResourceLibrary();
