// The event registry: which registrations an event reaches, removal rules, contexts that are
// gone, scripts that change the registry during their own delivery, the lock, and the
// "installprogress" payload.
#include <windows.h>

#include <string>
#include <vector>

#include "installer/method_dispatcher.h"
#include "installer/progress_filter.h"
#include "installer/script_events.h"
#include "support/test_thread.h"
#include "unit_support.h"

namespace {

class ScriptEvents : public InstallerUnitTest {
 protected:
  void Add(const char* event, const char* context, const char* script) {
    RegisterEvent(WideOf(event), WideOf(context), WideOf(script), &runtime_);
  }
  void Fire(const char* event, const char* payload = nullptr) {
    FakeValue* value = payload ? FakeValue::Text(payload) : nullptr;
    EXPECT_TRUE(FireEvent(WideOf(event), value));
    if (value) value->Release();
  }
  std::vector<std::string> Scripts() const {
    std::vector<std::string> scripts;
    for (const RecordedRun& run : runtime_.runs) scripts.push_back(run.script);
    return scripts;
  }
};

TEST_F(ScriptEvents, DeliveryMatchesNamesCaseSensitivelyAndEmptyMatchesAll) {
  runtime_.liveContexts = {"install"};
  Add("", "install", "any");
  Add("installdone", "install", "done");
  Add("Installdone", "install", "capital");
  Add("installprogress", "install", "progress");
  Add("installdone", "install", "done");  // a duplicate is delivered twice

  Fire("installprogress", "0.5");
  EXPECT_EQ(Scripts(), (std::vector<std::string>{"any", "progress"}));
  runtime_.runs.clear();
  Fire("installdone");
  EXPECT_EQ(Scripts(), (std::vector<std::string>{"any", "done", "done"}));

  // Element 0 names the event with the empty text, element 1 is the payload.
  Fire("installprogress", "0.25");
  const RecordedRun& run = runtime_.runs.back();
  EXPECT_EQ(run.argumentsName, "params");
  EXPECT_EQ(run.params, (std::vector<std::string>{"installprogress=", "0.25"}));
  EXPECT_EQ(run.context, "install");
  EXPECT_EQ(runtime_.runs[1].params, (std::vector<std::string>{"installdone="})) << "no payload";
  EXPECT_EQ(EventRegistrationCount(), 5);
}

TEST_F(ScriptEvents, UnregisterIgnoresCaseOfBothNamesAndReportsWhetherSomethingWent) {
  Add("installdone", "Install", "a");
  Add("installdone", "install", "b");
  Add("installdone", "other", "c");
  Add("installprogress", "install", "d");
  EXPECT_FALSE(UnregisterEvent(WideOf("nothing"), WideOf("install")));
  EXPECT_TRUE(UnregisterEvent(WideOf("INSTALLDONE"), WideOf("INSTALL")));
  EXPECT_EQ(EventRegistrationCount(), 2);
  runtime_.liveContexts = {"install", "other"};
  Fire("installdone");
  Fire("installprogress", "1");
  EXPECT_EQ(Scripts(), (std::vector<std::string>{"c", "d"}));
  EXPECT_EQ(runtime_.HeldByOthers(), 2u) << "removed registrations release their runtime";
}

TEST_F(ScriptEvents, RegistrationWhoseContextIsGoneIsDroppedWithoutRunning) {
  runtime_.liveContexts = {"install"};
  Add("", "closed", "never");
  Add("installprogress", "install", "kept");
  Add("installdone", "closed", "never either");  // not matched by this event: stays
  Fire("installprogress", "0.1");
  EXPECT_EQ(Scripts(), (std::vector<std::string>{"kept"}));
  EXPECT_EQ(EventRegistrationCount(), 2);
  Fire("installdone");
  EXPECT_EQ(EventRegistrationCount(), 1);
  EXPECT_EQ(runtime_.HeldByOthers(), 1u);
}

TEST_F(ScriptEvents, ScriptsThatUnregisterDuringTheirDeliverySkipNobody) {
  runtime_.liveContexts = {"install"};
  // The completion script of the install markup: it removes both of its registrations through
  // the script method while "installdone" is being delivered (on the delivering thread).
  Add("installprogress", "install", "bar");
  Add("installdone", "install", "completion");
  Add("installdone", "install", "later");
  Add("", "watcher", "watch");
  runtime_.liveContexts.push_back("watcher");
  runtime_.onRun = [](const RecordedRun& run) {
    if (run.script != "completion") return;
    for (const char* event : {"installprogress", "installdone"}) {
      FakeCall call(4, {event});
      EXPECT_EQ(DispatchMethod(&call.call), 0);
      EXPECT_EQ(call.result.text, "unregistered");
    }
  };
  Fire("installdone");
  EXPECT_EQ(Scripts(), (std::vector<std::string>{"completion", "watch"}))
      << "the registration after the removed ones still gets the event";
  EXPECT_EQ(EventRegistrationCount(), 1);
}

TEST_F(ScriptEvents, ScriptRemovingAnEarlierRegistrationDoesNotSkipTheNext) {
  runtime_.liveContexts = {"a", "b"};
  Add("e", "a", "first");
  Add("e", "b", "second");
  Add("e", "b", "third");
  runtime_.onRun = [](const RecordedRun& run) {
    if (run.script == "second") UnregisterEvent(WideOf("e"), WideOf("a"));
  };
  Fire("e");
  EXPECT_EQ(Scripts(), (std::vector<std::string>{"first", "second", "third"}));
}

TEST_F(ScriptEvents, OtherThreadsWaitForTheLockWhileADeliveryRuns) {
  runtime_.liveContexts = {"install"};
  Add("e", "install", "slow");
  TestThread other;
  int32_t countDuringDelivery = -1;
  runtime_.onRun = [&](const RecordedRun&) {
    other.Start([this] { Add("e", "install", "from other thread"); });
    Sleep(300);
    countDuringDelivery = EventRegistrationCount();  // re-entrant on this thread
  };
  Fire("e");
  other.Join();
  EXPECT_EQ(countDuringDelivery, 1);
  EXPECT_EQ(EventRegistrationCount(), 2);
}

TEST_F(ScriptEvents, ValuesThatCannotBeMadeSkipTheRunButKeepTheRegistration) {
  runtime_.liveContexts = {"install"};
  Add("installdone", "install", "done");
  gRefuseValues = true;
  Fire("installdone");
  EXPECT_TRUE(runtime_.runs.empty());
  EXPECT_EQ(EventRegistrationCount(), 1);
  gRefuseValues = false;
  Fire("installdone");
  EXPECT_EQ(runtime_.runs.size(), 1u);
}

// The format engine drops trailing zeros only for the value 0.
TEST_F(ScriptEvents, ProgressIsFormattedWithSixDecimals) {
  runtime_.liveContexts = {"install"};
  Add("installprogress", "install", "bar");
  const struct {
    double value;
    const char* text;
  } cases[] = {{0.0, "0"}, {0.5, "0.500000"}, {1.0 / 3.0, "0.333333"}, {1.0, "1.000000"}};
  uint32_t now = 0;
  for (const auto& c : cases) ReportProgressAt(c.value, now += 100);
  ASSERT_EQ(runtime_.runs.size(), 4u);
  for (size_t i = 0; i < 4; ++i)
    EXPECT_EQ(runtime_.runs[i].params,
              (std::vector<std::string>{"installprogress=", cases[i].text}));
}

TEST(ProgressFilter, PassesOverOnlyValuesTooCloseToTheLastShown) {
  // Each value is reported 40 ms after the one before unless its case gives times.
  const struct {
    const char* what;
    std::vector<double> reported;
    std::vector<double> shown;
    std::vector<uint32_t> times;
  } cases[] = {
      {"the first value, whatever it is", {0.004}, {0.004}, {}},
      {"a small list loses nothing",
       {0.0, 1.0 / 3, 2.0 / 3, 1.0},
       {0.0, 1.0 / 3, 2.0 / 3, 1.0},
       {}},
      {"close values wait for a full step", {0.001, 0.005, 0.0109, 0.0115, 0.02, 0.0216},
       {0.001, 0.0115, 0.0216}, {}},
      {"1.0 always, even twice", {0.995, 1.0, 1.0}, {0.995, 1.0, 1.0}, {}},
      {"a new list starts below the end of the last", {0.5, 1.0, 0.001, 0.002, 1.0},
       {0.5, 1.0, 0.001, 1.0}, {}},
      {"a value below the last shown is a new list", {0.30, 0.305, 0.2999}, {0.30, 0.2999}, {}},
      {"steps sooner than 30 ms after the last shown wait", {0.1, 0.2, 0.3, 0.4, 0.5},
       {0.1, 0.3, 0.5}, {1000, 1010, 1030, 1059, 1060}},
      {"the end and a new list do not wait", {0.1, 1.0, 0.2, 0.5}, {0.1, 1.0, 0.2},
       {5, 6, 7, 8}},
      {"the clock wrapping around", {0.1, 0.2, 0.3}, {0.1, 0.3}, {0xFFFFFFF0u, 0xFFFFFFF8u, 20}},
  };
  for (const auto& c : cases) {
    ProgressFilter filter;
    std::vector<double> shown;
    for (size_t i = 0; i < c.reported.size(); ++i) {
      const uint32_t now = c.times.empty() ? static_cast<uint32_t>(40 * (i + 1)) : c.times[i];
      if (ProgressWorthShowing(&filter, c.reported[i], now)) shown.push_back(c.reported[i]);
    }
    EXPECT_EQ(shown, c.shown) << c.what;
  }
}

// What the window sees of an install: two large lists and a small one, then the end.
TEST_F(ScriptEvents, ProgressOfLargeListsReachesTheWindowInStepsAndEveryListFinishes) {
  runtime_.liveContexts = {"install"};
  Add("installprogress", "install", "bar");
  Add("installdone", "install", "done");
  // Two milliseconds per element: a percent of the large lists takes longer than the interval.
  const int lists[] = {2000, 3, 8000};
  uint32_t now = 0;
  for (int count : lists)
    for (int i = 0; i < count; ++i) ReportProgressAt(static_cast<double>(i + 1) / count, now += 2);
  Fire("installdone");

  ASSERT_FALSE(runtime_.runs.empty());
  EXPECT_EQ(runtime_.runs.back().script, "done") << "installdone comes last";
  std::vector<std::vector<double>> seen(1);
  for (size_t i = 0; i + 1 < runtime_.runs.size(); ++i) {
    const RecordedRun& run = runtime_.runs[i];
    ASSERT_EQ(run.script, "bar");
    ASSERT_EQ(run.params.size(), 2u);
    const double value = std::stod(run.params[1]);
    if (!seen.back().empty() && seen.back().back() == 1.0) seen.emplace_back();
    if (!seen.back().empty()) {
      EXPECT_GT(value, seen.back().back()) << "within a list values rise";
    }
    seen.back().push_back(value);
  }
  ASSERT_EQ(seen.size(), 3u) << "every list ends with its 1.0";
  for (size_t list = 0; list < 3; ++list) {
    EXPECT_EQ(seen[list].back(), 1.0);
    EXPECT_LE(seen[list].size(), 101u) << "list " << list;
    EXPECT_GE(seen[list].size(), lists[list] < 100 ? 2u : 90u)
        << "list " << list << " still moves in steps of about a percent";
  }
}

TEST_F(ScriptEvents, ANewRegistrationSeesTheNextProgressValue) {
  runtime_.liveContexts = {"install"};
  Add("installprogress", "install", "first");
  ReportProgress(0.5);
  ReportProgress(0.501);
  Add("installprogress", "install", "second");
  ReportProgress(0.502);
  EXPECT_EQ(Scripts(), (std::vector<std::string>{"first", "first", "second"}));
}

TEST_F(ScriptEvents, ClearingReleasesEveryRegistration) {
  Add("a", "x", "1");
  Add("", "y", "2");
  EXPECT_EQ(runtime_.HeldByOthers(), 2u);
  ClearEventRegistrations();
  EXPECT_EQ(EventRegistrationCount(), 0);
  EXPECT_EQ(runtime_.HeldByOthers(), 0u);
}

}  // namespace
