/*
 * Drives one whole run of the scheme and closes its main window at the moment the plan names.
 * run() starts a closer thread and then blocks in runScheme, while a timer in the loop waits for
 * the window and calls setUpScan. The start time stamped there, guarded by the mutex, lets the
 * closer thread count its delays and send its clicks and closes through the platform's
 * synchronise. Closes from the page chain, a box or a dialog call close() directly, and only the
 * first call acts. A hang watchdog, seeded random helpers and a prefix test stand beside it.
 */
#include "tests/support/HardeningRun.h"

#include <cstdio>
#include <cstdlib>

#include "scheme/ProgramRun.h"
#include "scheme/SchemeTexts.h"

namespace hardening {

CloseRun::CloseRun(platform::Platform& platform, platform::testing::PlatformUser& user, platform::Internet& internet,
                   const StallingSite& site, ClosePlan plan, LoopRunner runLoopFor)
    : platform_(platform),
      user_(user),
      internet_(internet),
      site_(site),
      plan_(std::move(plan)),
      runLoopFor_(std::move(runLoopFor)),
      rowTap_(*this, plan_.closeAtRow) {}

void CloseRun::run() {
  Clock::time_point begin = Clock::now();
  // The scan is set up from inside the loop, once the window is up.
  std::unique_ptr<platform::Timer> kick = platform_.createTimer();
  kick->setTickHandler([&] {
    if (!ClassMainForm_1FEA490 || !ClassMainForm_1FEA490->MainForm->form()->visible()) return;
    // Stopped before the set-up, whose clicks can run a nested loop in the open dialog; a tick in
    // there would begin a second set-up.
    kick->stop();
    setUpScan();
  });
  kick->start(1);
  std::thread closer([this] { closeFromOtherThread(); });
  TSchemeSettings settings;
  settings.siteHost = site_.host();
  runScheme(platform_, internet_, settings, &lifecycle_);
  {
    std::lock_guard lock(mutex_);
    // Also frees a closer still waiting for a scan that did not start, as after a close in the
    // start-up notice; without it the join below would hang.
    over_ = true;
  }
  changed_.notify_all();
  closer.join();
  kick.reset();
  record_.requestsAtEnd = site_.requestCount();
  record_.runTime = Clock::now() - begin;
}

void CloseRun::setUpScan() {
  TClassMainForm_1FEA490& scheme = *ClassMainForm_1FEA490;
  // Linked in ahead of the start click, so that the count begins with the first row.
  if (plan_.closeAtRow > 0) rowTap_.insertInto(scheme.ChanceEdit->out.Changed);
  user_.click(*scheme.OpenButton->button());
  user_.type(*scheme.IntervalEdit->edit(), plan_.period);
  {
    std::lock_guard lock(mutex_);
    scanStarted_ = Clock::now();
  }
  changed_.notify_all();
  user_.click(*scheme.StartButton->button());
}

void CloseRun::close() {
  if (record_.closed) return;
  // Set before beforeClose and the close itself, so that a call arriving through either returns
  // above and the figures of the first close stand.
  record_.closed = true;
  if (plan_.beforeClose) plan_.beforeClose();
  TData busy;
  ClassMainForm_1FEA490->Downloader->Busy(busy, 0);
  record_.downloadingAtClose = toInteger(busy) != 0;
  record_.linesAtClose = ClassMainForm_1FEA490->ResultList->lines();
  record_.requestsAtClose = site_.requestCount();
  user_.close(*ClassMainForm_1FEA490->MainForm->form());
}

int CloseRun::answerBox(const platform::MessageBoxRequest& request) {
  bool startUpNotice = request.text == scheme::startUpNotice;
  bool endNotice = request.text == scheme::endOfScanText;
  bool info = request.text == scheme::infoText(npcPagePrefix(site_.host()));
  // The info box needs no flag of its own, since clickInfoAfter already plans the click that opens
  // it.
  if ((startUpNotice && plan_.closeInStartUpNotice) || (endNotice && plan_.closeInEndNotice) || info) {
    runOwnLoop();
    close();
  }
  return 0;
}

std::optional<platform::Bytes> CloseRun::answerDialog(const platform::FileDialogRequest&) {
  if (plan_.closeInOpenDialog) {
    runOwnLoop();
    close();
  }
  return plan_.basePath;
}

void CloseRun::runOwnLoop() {
  if (plan_.boxLoop.count() > 0) runLoopFor_(plan_.boxLoop);
}

void CloseRun::waitForStart() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return over_ || scanStarted_; });
}

void CloseRun::closeFromOtherThread() {
  waitForStart();
  Clock::time_point started;
  {
    std::lock_guard lock(mutex_);
    if (over_) return;
    started = *scanStarted_;
  }
  if (plan_.clickInfoAfter &&
      !callAt(started + *plan_.clickInfoAfter, [this] { user_.click(*ClassMainForm_1FEA490->InfoButton->button()); }))
    return;
  if (plan_.closeWhen) {
    // The condition is polled every millisecond, as nothing signals its change, and it is asked
    // with the mutex held, so it must not wait for the user-interface thread.
    std::unique_lock lock(mutex_);
    while (!over_ && !plan_.closeWhen()) changed_.wait_for(lock, std::chrono::milliseconds(1));
  }
  // With both set, the later one decides: for closeAfter 5 ms, a condition met at 2 ms closes at 5
  // ms, and one met at 8 ms closes at once.
  if (plan_.closeAfter || plan_.closeWhen)
    callAt(started + plan_.closeAfter.value_or(std::chrono::microseconds{}), [this] { close(); });
}

bool CloseRun::callAt(Clock::time_point due, const std::function<void()>& action) {
  {
    // The lock ends with this block: the user-interface thread takes the same mutex, so holding it
    // across synchronise could block both.
    std::unique_lock lock(mutex_);
    if (changed_.wait_until(lock, due, [this] { return over_; })) return false;
  }
  // Refused once the loop has ended.
  return platform_.synchronise(action);
}

void CloseRun::RowTap::insertInto(TLink& link) {
  onward_ = link;
  link = linkTo<&RowTap::Pass>(*this);
}

void CloseRun::RowTap::Pass(TData& data, uint16_t) {
  // With closeAt_ 3, two rows have gone onward when the third closes the window; that third row is
  // still passed on afterwards.
  if (++rows_ == closeAt_) run_.close();
  callEvent(onward_, data);
}

Watchdog::Watchdog(std::chrono::seconds limit, std::string what) {
  thread_ = std::thread([this, limit, what = std::move(what)] {
    std::unique_lock lock(mutex_);
    // True means the run ended in time; false means the limit passed with over_ still unset.
    if (done_.wait_for(lock, limit, [this] { return over_; })) return;
    std::fprintf(stderr, "hung for %lld s: %s\n", static_cast<long long>(limit.count()), what.c_str());
    std::abort();
  });
}

Watchdog::~Watchdog() {
  {
    std::lock_guard lock(mutex_);
    over_ = true;
  }
  done_.notify_all();
  thread_.join();
}

uint32_t timingSeed() {
  uint32_t seed = 0;
  if (const char* given = std::getenv("LOOTMINE_HARDENING_SEED"))
    seed = static_cast<uint32_t>(std::strtoul(given, nullptr, 10));
  else
    seed = std::random_device{}();
  std::printf("timing seed %u (LOOTMINE_HARDENING_SEED=%u repeats it)\n", seed, seed);
  return seed;
}

std::mt19937 runRandom(uint32_t seed, int run) {
  // Mixing in the run number lets run 7 be repeated from the seed alone, without playing runs 0 to
  // 6 first.
  std::seed_seq sequence{seed, static_cast<uint32_t>(run)};
  return std::mt19937(sequence);
}

bool isPrefix(const std::vector<std::string>& prefix, const std::vector<std::string>& whole) {
  // The size test comes first because equal reads as many elements of whole as prefix has.
  return prefix.size() <= whole.size() && std::equal(prefix.begin(), prefix.end(), whole.begin());
}

}  // namespace hardening
