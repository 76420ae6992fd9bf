// app-id-owner <id>: a program that is not Kelvarn owning <id> on the session bus as a GApplication
// does and answering its Activate. It says "ready" on standard output once it has the id, and
// "activated" each time it is asked; it runs until it is ended.
#include <gio/gio.h>

#include <cstdio>

namespace {
void say(const char* what) {
    std::printf("%s\n", what);
    std::fflush(stdout);
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || !g_application_id_is_valid(argv[1])) {
        std::fprintf(stderr, "usage: app-id-owner <application id>\n");
        return 2;
    }
    // A service: no Activate of its own at the start, and only while it is the id's owner.
    GApplication* app = g_application_new(argv[1], G_APPLICATION_IS_SERVICE);
    g_signal_connect(app, "startup", G_CALLBACK(+[](GApplication* self, gpointer) {
                         g_application_hold(self);
                         say("ready");
                     }), nullptr);
    g_signal_connect(app, "activate", G_CALLBACK(+[](GApplication*, gpointer) { say("activated"); }), nullptr);
    char* no_args[] = {argv[0], nullptr};
    const int status = g_application_run(app, 1, no_args);
    g_object_unref(app);
    return status;
}
