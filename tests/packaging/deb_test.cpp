// The Debian package of this build: its name, its control fields (the dependencies computed
// from the program), its files; installed into a throw-away root it answers --version; lintian
// reports no error or warning and the AppStream metainfo validates.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>

namespace melvora {
namespace {

// The defaults are what a caller sees when the program could not be started or ran out of time:
// status -1 and no output. A crash also gives -1, but keeps what was printed.
struct Finished {
  int status = -1;
  QString output;
};

// Blocks the test until the program ends, at most ms milliseconds (two minutes by default).
// Standard error is merged into the output, so a failed check can print the program's complaint,
// and a comparison of the whole output also fails on a stray warning.
Finished RunProgram(const QString& program, const QStringList& args, int ms = 120000) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, args);
  Finished run;
  if (!process.waitForFinished(ms)) {
    // A failed wait also covers a program that never started. After a kill the second wait reaps
    // the process before its QProcess is destroyed; what it had printed is dropped.
    process.kill();
    process.waitForFinished();
    return run;
  }
  // exitCode() only means something after a normal exit, so a crash must not pass for status 0.
  run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.output = QString::fromUtf8(process.readAll());
  return run;
}

// Packages the build once and shares the result among the tests, which only read it.
class Package : public ::testing::Test {
 protected:
  // Only records the outcome; SetUp checks it before each test, so a failed packaging fails every
  // test with cpack's output.
  static void SetUpTestSuite() {
    out_ = std::make_unique<QTemporaryDir>();
    made_ = RunProgram(QStringLiteral(MELVORA_CPACK),
                       {QStringLiteral("--config"), QStringLiteral(MELVORA_BUILD_DIR "/CPackConfig.cmake"),
                        QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("-B"), out_->path()});
  }
  static void TearDownTestSuite() { out_.reset(); }
  // Fatal assertions here keep the test body from running, so a test may count on Deb() naming an
  // existing file.
  void SetUp() override {
    ASSERT_EQ(made_.status, 0) << made_.output.toStdString();
    ASSERT_TRUE(QFile::exists(Deb())) << made_.output.toStdString();
  }
  // The name is matched exactly: with version 1.2.3 it is melvora_1.2.3_amd64.deb. Valid only
  // while out_ lives.
  static QString Deb() {
    return out_->path() + QStringLiteral("/melvora_" MELVORA_VERSION "_amd64.deb");
  }
  // With a single field named, dpkg-deb prints the bare value without its label. The exit status
  // is not looked at: an error text comes back as the value.
  static QString Field(const char* name) {
    return RunProgram(QStringLiteral(MELVORA_DPKG_DEB), {QStringLiteral("-f"), Deb(), QString::fromLatin1(name)})
        .output.trimmed();
  }

  // Static because the suite's set-up runs before any fixture object exists.
  static inline std::unique_ptr<QTemporaryDir> out_;
  static inline Finished made_;
};

TEST_F(Package, ControlFieldsAndFiles) {
  EXPECT_EQ(Field("Package"), QStringLiteral("melvora"));
  EXPECT_EQ(Field("Version"), QStringLiteral(MELVORA_VERSION));
  EXPECT_EQ(Field("Architecture"), QStringLiteral("amd64"));
  EXPECT_EQ(Field("Section"), QStringLiteral("sound"));
  // Computed from the program's libraries, plus what no link shows.
  const QString depends = Field("Depends");
  // Matched as substrings, so version bounds and name suffixes do not matter: "libavcodec" is
  // found in "libavcodec60 (>= 7:6.0)".
  for (const char* library : {"libc6", "libqt6widgets6", "libqt6dbus6", "libmpv2", "libpulse0",
                              "libavcodec", "qt6-qpa-plugins", "fonts-liberation"})
    EXPECT_TRUE(depends.contains(QString::fromLatin1(library))) << library << " in " << depends.toStdString();

  const QString files = RunProgram(QStringLiteral(MELVORA_DPKG_DEB), {QStringLiteral("-c"), Deb()}).output;
  for (const char* file : {"./usr/bin/melvora", "./usr/share/applications/melvora.desktop",
                           "./usr/share/icons/hicolor/scalable/apps/melvora.svg",
                           "./usr/share/icons/hicolor/64x64/apps/melvora.png",
                           "./usr/share/metainfo/org.melvora.melvora.metainfo.xml",
                           "./usr/share/man/man1/melvora.1.gz", "./usr/share/doc/melvora/copyright",
                           "./usr/share/doc/melvora/changelog.gz"})
    EXPECT_TRUE(files.contains(QString::fromLatin1(file))) << file;
  // Nothing of the build: no marker that would keep the lists beside the program.
  EXPECT_FALSE(files.contains(QStringLiteral("melvora-build-tree")));
  // CMake's default install prefix; a path under it would mean the package was not laid out for
  // /usr.
  EXPECT_FALSE(files.contains(QStringLiteral("/usr/local")));
}

TEST_F(Package, InstalledIntoAThrowAwayRootItAnswers) {
  QTemporaryDir root;
  // dpkg needs its database under the root it is given. The empty status file says no package is
  // installed, which is why the install below has to force the dependencies.
  for (const char* folder : {"var/lib/dpkg/updates", "var/lib/dpkg/info"})
    ASSERT_TRUE(QDir(root.path()).mkpath(QString::fromLatin1(folder)));
  for (const char* file : {"var/lib/dpkg/status", "var/lib/dpkg/available"}) {
    QFile f(root.filePath(QString::fromLatin1(file)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  // The libraries are this machine's; the root holds only the package.
  const Finished install = RunProgram(QStringLiteral(MELVORA_DPKG),
                                 {QStringLiteral("--root=") + root.path(), QStringLiteral("--force-depends"),
                                  QStringLiteral("--force-not-root"), QStringLiteral("--log=/dev/null"),
                                  QStringLiteral("-i"), Deb()});
  ASSERT_EQ(install.status, 0) << install.output.toStdString();
  // Run by its path without changing root, so the loader finds the libraries of this machine.
  const Finished version = RunProgram(root.filePath(QStringLiteral("usr/bin/melvora")), {QStringLiteral("--version")});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.output, QStringLiteral("melvora " MELVORA_VERSION "\n"));
  const Finished removed = RunProgram(QStringLiteral(MELVORA_DPKG),
                                 {QStringLiteral("--root=") + root.path(), QStringLiteral("--force-not-root"),
                                  QStringLiteral("--log=/dev/null"), QStringLiteral("--purge"),
                                  QStringLiteral("melvora")});
  EXPECT_EQ(removed.status, 0) << removed.output.toStdString();
  EXPECT_FALSE(QFile::exists(root.filePath(QStringLiteral("usr/bin/melvora"))));
}

TEST_F(Package, LintianAndAppstreamFindNothingWrong) {
  QTemporaryDir tree;
  // Plain extraction, which needs no dpkg database.
  ASSERT_EQ(RunProgram(QStringLiteral(MELVORA_DPKG_DEB), {QStringLiteral("-x"), Deb(), tree.path()}).status, 0);
  const Finished meta = RunProgram(
      QStringLiteral(MELVORA_APPSTREAMCLI),
      {QStringLiteral("validate"), QStringLiteral("--no-net"), QStringLiteral("--pedantic"),
       tree.filePath(QStringLiteral("usr/share/metainfo/org.melvora.melvora.metainfo.xml"))});
  EXPECT_EQ(meta.status, 0) << meta.output.toStdString();
  // Looks at the text as well, so a pedantic remark fails the test even if the validator exits
  // with 0.
  EXPECT_FALSE(meta.output.contains(QStringLiteral("pedantic"))) << meta.output.toStdString();

  // CMake's find_program leaves a value ending in NOTFOUND when it finds nothing. The skip comes
  // after the metainfo checks, so those count even without lintian.
  if (QStringLiteral(MELVORA_LINTIAN).isEmpty() || QStringLiteral(MELVORA_LINTIAN).endsWith(QStringLiteral("NOTFOUND")))
    GTEST_SKIP() << "lintian is not installed (scripts/install-deps.sh package)";
  const Finished lint = RunProgram(QStringLiteral(MELVORA_LINTIAN),
                              {QStringLiteral("--fail-on"), QStringLiteral("error,warning"), Deb()});
  EXPECT_EQ(lint.status, 0) << lint.output.toStdString();
  // Reports each offending tag as a failure of its own; lintian starts such lines with the
  // severity letter.
  for (const QString& line : lint.output.split(QLatin1Char('\n')))
    EXPECT_FALSE(line.startsWith(QStringLiteral("E:")) || line.startsWith(QStringLiteral("W:")))
        << line.toStdString();
}

}  // namespace
}  // namespace melvora
