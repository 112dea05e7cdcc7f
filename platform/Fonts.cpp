/*
 * Registers the window fonts from the wine font directory once and sets substitution chains for
 * the faces it may lack.
 */
#include "Fonts.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

bool AllScreensAtOneX()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    // An empty screen list counts as 1x, since all_of is true on no elements.
    return std::all_of(screens.cbegin(), screens.cend(),
                       [](const QScreen* s) { return s->devicePixelRatio() == 1.0; });
}

void RegisterDesignFonts()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    const QDir dir(QStringLiteral("/usr/share/wine/fonts"));
    QStringList files = {QStringLiteral("tahoma.ttf"), QStringLiteral("tahomabd.ttf")};
    // The bitmap face is added only at 1x; otherwise MS Sans Serif falls to its substitutes.
    if (AllScreensAtOneX())
        files.prepend(QStringLiteral("ms_sans_serif.ttf"));
    for (const QString& file : files) {
        const QString path = dir.filePath(file);
        // A missing file is skipped; the substitutions below still apply.
        if (QFile::exists(path))
            QFontDatabase::addApplicationFont(path);
    }
    // Without the originals the nearest common faces stand in.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Tahoma"), {QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Verdana"),
                               {QStringLiteral("DejaVu Sans"), QStringLiteral("Tahoma")});
}
