// The executable without a display: one clear line, and a failure status.

#include <glib.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

#ifdef VORTA_EXECUTABLE
// Compiled only when the build defines VORTA_EXECUTABLE as the program's path.
TEST(Executable, WithoutADisplaySaysSoInOneLineAndFails) {
  // A copy of the environment: removing the display variables affects the child process and not
  // the test's own.
  gchar** env = g_get_environ();
  env = g_environ_unsetenv(env, "DISPLAY");
  env = g_environ_unsetenv(env, "WAYLAND_DISPLAY");
  gchar* argv[] = {const_cast<gchar*>(VORTA_EXECUTABLE), nullptr};
  gchar* out = nullptr;
  gchar* err = nullptr;
  gint status = 0;
  GError* error = nullptr;
  const gboolean ran =
      g_spawn_sync(nullptr, argv, env, G_SPAWN_DEFAULT, nullptr, nullptr, &out, &err, &status, &error);
  g_strfreev(env);
  ASSERT_TRUE(ran) << (error ? error->message : "");
  EXPECT_STREQ(err, "vorta-scanner: no display found (set DISPLAY or WAYLAND_DISPLAY)\n");
  EXPECT_STREQ(out, "");
  // False for a non-zero exit code and also for an end by a signal.
  EXPECT_FALSE(g_spawn_check_wait_status(status, nullptr));
  g_free(out);
  g_free(err);
}
#endif

}  // namespace
