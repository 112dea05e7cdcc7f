// A Qt plugin that only records the capabilities of the process that loads it:
// the Uid and Cap* lines of /proc/self/status, written to the file named by
// CAPPROBE_OUT. Its metadata makes it a platform theme named "capprobe", so
// any Qt program started with QT_QPA_PLATFORMTHEME=capprobe and this plugin's
// folder on QT_PLUGIN_PATH loads it, as it would a theme from a folder its user
// controls. It offers no theme: Qt goes on with its own.
#include <QObject>
#include <QtPlugin>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Runs while the library is loaded, before Qt asks it for anything.
struct Recorder
{
    Recorder()
    {
        const char* path = std::getenv("CAPPROBE_OUT");
        if (!path)
            return;
        // Written beside the target, then renamed: a reader never sees half.
        const std::string partial = std::string(path) + ".partial";
        FILE* in = std::fopen("/proc/self/status", "r");
        FILE* out = std::fopen(partial.c_str(), "w");
        if (in && out) {
            char line[256];
            while (std::fgets(line, sizeof line, in))
                if (std::strncmp(line, "Cap", 3) == 0 || std::strncmp(line, "Uid:", 4) == 0)
                    std::fputs(line, out);
        }
        if (in)
            std::fclose(in);
        if (out && std::fclose(out) == 0)
            std::rename(partial.c_str(), path);
    }
};
const Recorder recorder;

} // namespace

class CapProbe : public QObject
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QPA.QPlatformThemeFactoryInterface.5.1" FILE
                          "capprobe.json")
};

#include "capprobe.moc"
