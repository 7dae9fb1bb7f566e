/*
 * Runs driver scripts against small purpose-built scenes and the real program, checking exit
 * status, printed JSON lines and the state left in the game. The in-process tests share one helper
 * that feeds script text to a new driver on the fixture's engine, so scenes, preferences and held
 * controls carry over from one run to the next while the output starts afresh. The UI tests add
 * input and a canvas to that fixture. The process tests start the executable through a shell with
 * a data folder of their own, to see what reaches the disk, stdout and stderr.
 */
#include "app/CommandLine.h"
#include "app/HeadlessDriver.h"
#include "app/SceneNames.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "content/GameScenes.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "session/OverAllGameMannager.h"
#include "support/EngineFixture.h"

namespace rr {
namespace {

class Greeter : public BehaviourOf<Greeter> {
 public:
  // Registers the names that the script's call command looks up. The parameter type of the method
  // decides how the argument is read, so "Coins lots" is refused because Coins takes an int.
  static void declare(Operations<Greeter>& ops) {
    ops.add("Hello", &Greeter::Hello).add("Coins", &Greeter::Coins);
  }
  void Hello() { log().info("hello from " + gameObject().name()); }
  void Coins(int n) { prefs().setInt("TotalCoins", n); }
};

class HeadlessDriverTest : public test::EngineFixture {
 protected:
  // The game's scenes are registered beside Probe, so scripts can load either. Hidden starts
  // inactive to give "expect active" a false case, and Panel has no component, so no greeting can
  // come from it.
  HeadlessDriverTest() {
    registerGameScenes(engine().scenes());
    engine().scenes().add("Probe", [](World& w) {
      w.create("Panel");
      w.create("Greeter").addComponent<Greeter>();
      GameObject& hidden = w.create("Hidden");
      hidden.setActive(false);
    });
  }
  // OA_GM is static and would otherwise outlast the engine whose scenes set it, reaching into the
  // next test.
  ~HeadlessDriverTest() override { OverAllGameMannager::OA_GM.reset(); }

  // Returns the driver's status: 0 when the script ran through, 1 when a command or expectation
  // failed, 2 when a line could not be understood. Each call counts script lines from 1 again, but
  // the engine keeps its state.
  int run(const std::string& script) {
    out_.str("");
    std::istringstream in(script);
    HeadlessDriver driver(engine(), out_, 1.0 / 60.0);
    return driver.run(in);
  }
  std::string out() const { return out_.str(); }

  std::ostringstream out_;
};

TEST_F(HeadlessDriverTest, RunsAScriptAgainstTheGame) {
  const int rc = run(
      "# comments and blank lines are skipped\n"
      "\n"
      "scene Probe\n"
      "expect scene Probe\n"
      "call Greeter Hello\n"
      "expect log hello from Greeter\n"
      "expect nolog hello from Panel\n"
      "call Greeter Coins 120\n"
      "expect pref TotalCoins 120\n"
      "pref set MyMusicValue float 0.3\n"
      "expect pref MyMusicValue 0.3\n"
      "expect active Hidden false\n"
      "expect active Greeter true\n"
      "wait 0.5\n"
      "frames 3\n"
      "pref get TotalCoins\n"
      "move Greeter 1 2.5 -3\n"
      "print object Greeter\n");
  EXPECT_EQ(rc, 0) << out();
  EXPECT_NE(out().find(R"({"line":16,"pref":"TotalCoins","type":"int","value":120})"),
            std::string::npos)
      << out();
  // The three numbers given to move, printed as floating-point values even where the script wrote
  // whole ones.
  EXPECT_NE(out().find(R"("position":[1.0,2.5,-3.0])"), std::string::npos) << out();
  EXPECT_NE(out().find(R"("components":["Greeter"])"), std::string::npos) << out();
  EXPECT_NE(out().find(R"("done":true)"), std::string::npos);
}

TEST_F(HeadlessDriverTest, FailuresNameTheLineAndWhatWasSeen) {
  struct Case {
    const char* script;
    int status;
    const char* message;
  };
  const Case cases[] = {
      {"scene Menu\nexpect scene Splash\n", 1,
       R"({"line":2,"failed":"expected scene 'Splash', saw 'Menu'"})"},
      {"pref set A int 3\nexpect pref A 4\n", 1,
       R"({"line":2,"failed":"expected pref A = 4, saw 3"})"},
      {"expect log nothing like this\n", 1,
       R"({"line":1,"failed":"no log line 'nothing like this'"})"},
      {"scene Probe\ncall Nobody Hello\n", 1, R"({"line":2,"failed":"no active object 'Nobody'"})"},
      {"scene Probe\ncall Greeter Coins lots\n", 2,
       R"({"line":2,"error":"operation 'Coins' takes int, not 'lots'"})"},
      {"scene Probe\nexpect above Greeter y 1\n", 1,
       R"({"line":2,"failed":"expected 'Greeter' y above 1, saw 0.0"})"},
      {"expect below Greeter w 1\n", 2, R"({"line":1,"error":"expect below PATH x|y|z VALUE"})"},
      {"jump 3\n", 2, R"({"line":1,"error":"unknown command 'jump'"})"},
      {"frames -1\n", 2, R"({"line":1,"error":"frames needs a whole number of frames: frames N"})"},
      {"scene Atlantis\n", 2, R"({"line":1,"error":"no scene named 'Atlantis' in the build list"})"},
      {"pref set A double 1\n", 2,
       R"({"line":1,"error":"pref set needs int or float: pref set KEY int|float VALUE"})"},
      {"expect focus\n", 2, R"({"line":1,"error":"expect focus PATH|none"})"},
      {"expect focus none\n", 1, R"({"line":1,"failed":"this run has no UI"})"},
      {"scene Probe\nexpect interactable Greeter true\n", 1,
       R"({"line":2,"failed":"object 'Greeter' has no button or slider"})"},
      {"expect interactable Greeter maybe\n", 2, R"({"line":1,"error":"expect interactable PATH true|false"})"},
      {"monkey 7\n", 2,
       R"({"line":1,"error":"monkey needs a seed and a number of frames: monkey SEED FRAMES"})"},
      {"monkey 7 -3\n", 2,
       R"({"line":1,"error":"monkey needs a seed and a number of frames: monkey SEED FRAMES"})"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.script), c.status) << c.script;
    EXPECT_NE(out().find(c.message), std::string::npos) << c.script << " printed " << out();
  }
}

// A screen with a few controls, driven through the real input path.
class ControlPanel : public BehaviourOf<ControlPanel> {
 public:
  static void declare(Operations<ControlPanel>& ops) {
    ops.add("Press", &ControlPanel::Press)
        .add("Throttle", &ControlPanel::Throttle)
        .add("Volume", &ControlPanel::Volume);
  }
  // Written by the operations below and read directly by the tests. The volume starts at -1, so a
  // value near 0.75 shows that the slider's event arrived.
  int presses = 0;
  bool throttle = false;
  float volume = -1;
  void Press() { ++presses; }
  void Throttle(bool on) { throttle = on; }
  void Volume(float v) { volume = v; }
  // Input is polled, not delivered as an event: tilt and jumpKey change only when a frame runs, so
  // a script needs a frame between setting them and looking.
  void onFrame() override {
    if (Input* in = engine().system<Input>()) tilt = in->acceleration().x, jumpKey = in->key("space");
  }
  float tilt = 0;
  bool jumpKey = false;
};

class DriverUiTest : public HeadlessDriverTest {
 protected:
  // Input is added first because UiSystem takes a reference to it. The base fixture has neither,
  // which is why "expect focus none" reports there that the run has no UI.
  DriverUiTest() {
    Input& input = engine().addSystem(std::make_unique<Input>(engine()));
    engine().addSystem(std::make_unique<UiSystem>(engine(), input));
    engine().scenes().add("Controls", [](World& w) {
      GameObject& panelObject = w.create("ControlPanel");
      panelObject.addComponent<ControlPanel>();
      GameObject& canvas = w.create("Canvas");
      canvas.addComponent<Canvas>();
      // Builds a control 150 by 80 around x on the canvas. With centres at -400, -200 and 0,
      // neighbours stay 50 apart, so a click on one cannot land on the next.
      auto control = [&](const char* name, float x) -> GameObject& {
        GameObject& o = w.create(name, &canvas.transform());
        o.addComponent<RectTransform>().anchorAt({0.5f, 0.5f}, {x, 0}, {150, 80});
        o.addComponent<UiImage>();
        return o;
      };
      // Events are bound by operation name, so the string must match one registered in
      // ControlPanel::declare.
      control("Play", -400).addComponent<Button>().onClick.bind(panelObject, "Press");
      Button& throttle = control("Throttle", -200).addComponent<Button>();
      // Press and release call the same operation with a fixed argument, true or false, so
      // throttle follows the button for as long as it is held.
      throttle.onPressed.bind(panelObject, "Throttle", true);
      throttle.onReleased.bind(panelObject, "Throttle", false);
      control("Covered", 0).addComponent<Button>().onClick.bind(panelObject, "Press");
      // Same place and size as "Covered" but created later, and with an image and no button: it
      // takes the click and does nothing with it.
      control("Cover", 0);  // drawn over "Covered"
      Slider& volume = control("Volume", 250).addComponent<Slider>();
      // Bound without a fixed argument, so Volume receives the slider's own new value.
      volume.onValueChanged.bind(panelObject, "Volume");
      GameObject& label = w.create("Counter", &canvas.transform());
      label.addComponent<RectTransform>().anchorAt({0.5f, 1}, {0, -40}, {300, 60});
      label.addComponent<Text>().setText("Level 3");
    });
  }
  // Looks the object up on each call, so it stays right after a scene reload. Controls must be
  // loaded, or there is no object to dereference.
  ControlPanel& panel() { return *world().find("ControlPanel")->getComponent<ControlPanel>(); }
};

TEST_F(DriverUiTest, ControlsAnswerAsAPlayerWouldPressThem) {
  ASSERT_EQ(run("scene Controls\n"
                "click Play\n"
                "click Covered\n"
                "hold Throttle\n"),
            0)
      << out();
  // Two clicks, one press: Play counts and the click on Covered ends at Cover. The script still
  // returns 0, so a click that reaches another object is not a failure of the command.
  EXPECT_EQ(panel().presses, 1) << "the covered button never fires";
  EXPECT_TRUE(panel().throttle);
  // A new driver releases what the previous one held, so the hold lives in the engine's input and
  // not in the driver. "release Play" below fails because Play was never held.
  ASSERT_EQ(run("release Throttle\n"
                "slider Volume 0.75\n"
                "key space down\n"
                "tilt -0.4\n"
                "frames 1\n"
                "expect text Counter Level 3\n"),
            0)
      << out();
  EXPECT_FALSE(panel().throttle);
  EXPECT_NEAR(panel().volume, 0.75f, 0.01f);
  EXPECT_TRUE(panel().jumpKey);
  EXPECT_FLOAT_EQ(panel().tilt, -0.4f);

  struct Case {
    const char* script;
    int status;
    const char* message;
  };
  const Case cases[] = {
      {"expect text Counter Level 4\n", 1,
       R"({"line":1,"failed":"expected text 'Level 4' on 'Counter', saw 'Level 3'"})"},
      {"release Play\n", 1, R"({"line":1,"failed":"'Play' is not held"})"},
      {"slider Play 1\n", 1, R"({"line":1,"failed":"object 'Play' has no slider"})"},
      {"key space sideways\n", 2,
       R"({"line":1,"error":"key needs a key name and down or up: key NAME down|up"})"},
      {"screenshot /tmp/never.png\n", 1,
       R"({"line":1,"failed":"screenshot needs a GL context: run with --headless --gl"})"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.script), c.status) << c.script;
    EXPECT_NE(out().find(c.message), std::string::npos) << c.script << " printed " << out();
  }
}

// "print scene" lists what a script can click: active, interactable controls by path.
TEST_F(DriverUiTest, PrintSceneListsTheControlsAScriptCanUse) {
  ASSERT_EQ(run("scene Controls\n"), 0) << out();
  // Changed from the test between two runs, without reloading the scene. Throttle drops out as not
  // interactable and Volume as inactive; Cover never counted, having no button or slider. Covered
  // is still listed, as the list does not ask whether something is drawn over it.
  world().find("Canvas/Throttle")->getComponent<Button>()->setInteractable(false);
  world().find("Canvas/Volume")->setActive(false);
  ASSERT_EQ(run("print scene\n"), 0) << out();
  EXPECT_NE(out().find(R"("controls":["Canvas/Play","Canvas/Covered"])"), std::string::npos) << out();
}

// The names a player gives on the command line or in a script: the build list's,
// in any case, or an environment's as the game shows it.
TEST(SceneNamesTest, BuildListAndEnvironmentNamesAreAccepted) {
  struct Case {
    const char* given;
    const char* scene;  // "" : none
  };
  const Case cases[] = {{"Marine", "Marine"}, {"Island", "Marine"}, {"island", "Marine"},
                        {"menu", "Menu"},     {"HumanGarage", "HumanGarage"},
                        {"Snow", "Snow"},     {"Atlantis", ""},     {"", ""}};
  // An unknown name resolves to no value, which value_or turns into the empty string used in the
  // table for "none".
  for (const Case& c : cases) {
    EXPECT_EQ(resolveSceneName(c.given).value_or(""), c.scene) << c.given;
    const ParsedCommandLine parsed = parseCommandLine({"--scene", c.given, "--stage", "0"});
    // Tests the first character, so the empty string takes the branch where parsing has to fail.
    if (*c.scene) {
      ASSERT_TRUE(parsed.options) << c.given << ": " << parsed.error;
      EXPECT_EQ(parsed.options->scene, c.scene);
    } else {
      EXPECT_FALSE(parsed.options) << c.given;
    }
  }
  // The message offers the names as the game shows them, so it says Island where the build list
  // has Marine.
  const ParsedCommandLine unknown = parseCommandLine({"--scene", "Atlantis"});
  EXPECT_NE(unknown.error.find("Island, City, Desert, Snow"), std::string::npos) << unknown.error;
}

// The real program, twice, on one data folder: what one run stores the next one reads.
TEST(HeadlessProcessTest, PreferencesOutliveTheProcess) {
  // The process id keeps test processes running at the same time out of each other's folders; the
  // remove_all clears what an earlier run with the same id left.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("rr-driver-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  // Runs one whole process: the script goes to a file beside the data folder, not in it, and
  // reaches the program on stdin through "--script -". Returns the exit status and stdout; stderr
  // is dropped.
  auto runScript = [&](const std::string& script) {
    const auto file = dir.string() + ".rr";
    std::FILE* f = std::fopen(file.c_str(), "w");
    std::fputs(script.c_str(), f);
    std::fclose(f);
    const std::string cmd = std::string(RR_RAMPRIDER_EXE) + " --headless --data-dir '" +
                            dir.string() + "' --script - < '" + file + "' 2>/dev/null";
    std::string output;
    std::FILE* p = popen(cmd.c_str(), "r");
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) output += buf;
    // The output is read to its end first, so the program cannot block on a full pipe. pclose
    // returns a wait status, from which WEXITSTATUS takes the exit code.
    const int status = pclose(p);
    std::filesystem::remove(file);
    return std::make_pair(WEXITSTATUS(status), output);
  };
  auto [rc1, out1] = runScript("pref set TotalCoins int 120\npref set MyMusicValue float 0.1\n");
  ASSERT_EQ(rc1, 0) << out1;
  // This script sets nothing, so the values can come only from what the first process stored in
  // the same folder.
  auto [rc2, out2] = runScript("pref get TotalCoins\npref get MyMusicValue\n");
  ASSERT_EQ(rc2, 0) << out2;
  EXPECT_NE(out2.find(R"({"line":1,"pref":"TotalCoins","type":"int","value":120})"),
            std::string::npos)
      << out2;
  // 0.1f printed with enough digits to read back bit for bit.
  EXPECT_NE(out2.find(R"("pref":"MyMusicValue","type":"float","value":0.10000000149011612})"),
            std::string::npos)
      << out2;
  std::filesystem::remove_all(dir);
}

// A damaged store is moved aside and the game starts anyway, from defaults.
TEST(HeadlessProcessTest, ADamagedStoreDoesNotStopTheGame) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("rr-damaged-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  // The folder has to exist before the program's first start, so that the bad store is already in
  // place when it looks for one.
  std::filesystem::create_directories(dir);
  {
    std::FILE* f = std::fopen((dir / "prefs.sqlite").c_str(), "w");
    std::fputs("this is not a database, just words the disk scrambled", f);
    std::fclose(f);
  }
  // The exit status of a shell pipeline is that of its last command, here the game and not printf.
  // "print log" brings the log to stdout, because stderr is discarded.
  const std::string cmd = "printf 'expect scene Splash\\nexpect pref TotalCoins 0\\nprint log\\n' | " +
                          std::string(RR_RAMPRIDER_EXE) + " --headless --data-dir '" + dir.string() +
                          "' --script - 2>/dev/null";
  std::string output;
  std::FILE* p = popen(cmd.c_str(), "r");
  char buf[4096];
  while (std::fgets(buf, sizeof buf, p)) output += buf;
  // Status 0 already proves both expectations in the script: the game reached Splash and
  // TotalCoins reads 0.
  EXPECT_EQ(WEXITSTATUS(pclose(p)), 0) << output;
  EXPECT_NE(output.find("could not be read"), std::string::npos) << output;
  EXPECT_NE(output.find("and started from defaults"), std::string::npos) << output;
  int aside = 0;
  // Adds 1 for each file name with the prefix. Exactly one is wanted: none would mean the file was
  // lost, and more that it was moved aside repeatedly.
  for (const auto& e : std::filesystem::directory_iterator(dir))
    aside += e.path().filename().string().starts_with("prefs.sqlite.damaged-");
  EXPECT_EQ(aside, 1) << "the damaged file is kept beside the new store";
  std::filesystem::remove_all(dir);
}

// Forced onto the sound card backend: where there is no card, stderr carries
// our one line and none of the sound libraries' own noise.
TEST(HeadlessProcessTest, NoSoundDeviceMakesOneLineOnStderr) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("rr-quiet-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  // The redirections work from left to right: stderr takes over the pipe first, then stdout goes
  // to /dev/null. In the other order both would be lost. "env -u" removes a log level set in the
  // tester's own shell, which could change what OpenAL Soft prints.
  const std::string cmd = "printf 'frames 2\\n' | env -u ALSOFT_LOGLEVEL ALSOFT_DRIVERS=alsa " +
                          std::string(RR_RAMPRIDER_EXE) + " --headless --data-dir '" + dir.string() +
                          "' --script - 2>&1 >/dev/null";
  std::string errors;
  std::FILE* p = popen(cmd.c_str(), "r");
  char buf[4096];
  while (std::fgets(buf, sizeof buf, p)) errors += buf;
  EXPECT_EQ(WEXITSTATUS(pclose(p)), 0) << errors;
  // These are the prefixes ALSA and OpenAL Soft put before their own messages. Neither contains
  // the other, so both are searched for.
  EXPECT_EQ(errors.find("ALSA lib"), std::string::npos) << errors;
  EXPECT_EQ(errors.find("AL lib"), std::string::npos) << errors;
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace rr
