#include "backends/gnome/GlibDispatcher.h"

#include <deque>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/foundation/ThreadRule.h"
#include "platform/foundation/TurnEnd.h"
#include "platform/foundation/UnhandledFailure.h"

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
#endif

namespace platform::gnome {

namespace {

// GLib hands a source's callback data from the thread that attaches it to the
// thread that dispatches it under the context's own lock, which
// ThreadSanitizer does not see (GLib is not built with it): tell it.
void handing_over(void* data) {
#if defined(__SANITIZE_THREAD__)
  __tsan_release(data);
#else
  (void)data;
#endif
}
void taking_over(void* data) {
#if defined(__SANITIZE_THREAD__)
  __tsan_acquire(data);
#else
  (void)data;
#endif
}

// A turn asked for outside any work (from a GTK signal handler: a click)
// ends before GTK lays out and draws the next frame (GDK_PRIORITY_REDRAW is
// G_PRIORITY_HIGH_IDLE + 20; the presenter's own flushes run at + 10, after
// this), so that the click's effect is in that frame.
constexpr int kTurnPriority = G_PRIORITY_HIGH_IDLE;

}  // namespace

struct GlibDispatcher::Queue {
  GMainContext* context = nullptr;
  int priority = G_PRIORITY_DEFAULT_IDLE;
  std::chrono::microseconds slice{};
  mutable std::mutex mutex;
  std::deque<std::function<void()>> work;
  GSource* source = nullptr;       // the attached idle source while work waits; guarded by mutex
  GSource* turn_source = nullptr;  // the attached source of a turn asked for; guarded by mutex
  bool closed = false;
  // The end of the running dispatch's slice; only the UI thread reads or
  // writes it. Empty outside a dispatch.
  std::optional<std::chrono::steady_clock::time_point> slice_end;
  foundation::detail::HomeThread home;  // the UI thread, which runs the work

  ~Queue() {
    if (context) g_main_context_unref(context);
  }

  // Runs on the context's thread.
  static gboolean dispatch(gpointer data) {
    taking_over(data);
    auto* self = static_cast<std::shared_ptr<Queue>*>(data)->get();
    self->home.check("dispatcher work run");
    const auto until = std::chrono::steady_clock::now() + self->slice;
    self->slice_end = until;
    struct SliceOver {
      Queue* queue;
      ~SliceOver() { queue->slice_end.reset(); }
    } slice_over{self};
    // The slice is one turn: what waits for its end runs before the loop
    // goes on to input and drawing.
    foundation::TurnScope turn;
    for (;;) {
      std::function<void()> next;
      {
        std::lock_guard lock(self->mutex);
        if (self->work.empty() || self->closed) {
          // Returning G_SOURCE_REMOVE destroys the source; a later post attaches a new one.
          if (GSource* own = std::exchange(self->source, nullptr)) g_source_unref(own);
          return G_SOURCE_REMOVE;
        }
        next = std::move(self->work.front());
        self->work.pop_front();
      }
      try {
        next();
      } catch (...) {
        // Nothing may unwind into the main loop.
        foundation::report_unhandled_failure(std::current_exception());
      }
      next = nullptr;
      if (std::chrono::steady_clock::now() >= until) return G_SOURCE_CONTINUE;
    }
  }

  // Runs on the context's thread: the turn asked for ends.
  static gboolean end_turn(gpointer data) {
    taking_over(data);
    auto* self = static_cast<std::shared_ptr<Queue>*>(data)->get();
    self->home.check("dispatcher turn ended");
    {
      std::lock_guard lock(self->mutex);
      if (GSource* own = std::exchange(self->turn_source, nullptr)) g_source_unref(own);
    }
    foundation::TurnScope turn;
    return G_SOURCE_REMOVE;
  }

  static void release(gpointer data) {
    // Drops the source's share of the queue.
    std::unique_ptr<std::shared_ptr<Queue>> owned(static_cast<std::shared_ptr<Queue>*>(data));
  }
};

GlibDispatcher::GlibDispatcher(GMainContext* context, int priority, std::chrono::microseconds slice)
    : queue_(std::make_shared<Queue>()), owner_(std::this_thread::get_id()) {
  queue_->context = context ? g_main_context_ref(context) : g_main_context_ref_thread_default();
  queue_->priority = priority;
  queue_->slice = slice;
}

GlibDispatcher::~GlibDispatcher() {
  queue_->home.check("dispatcher work dropped");
  std::deque<std::function<void()>> dropped;
  GSource* sources[2] = {nullptr, nullptr};
  {
    std::lock_guard lock(queue_->mutex);
    queue_->closed = true;
    dropped.swap(queue_->work);
    sources[0] = std::exchange(queue_->source, nullptr);
    sources[1] = std::exchange(queue_->turn_source, nullptr);
  }
  for (GSource* source : sources) {
    if (!source) continue;
    g_source_destroy(source);
    g_source_unref(source);
  }
  // Dropping queued completions abandons their operations; that happens
  // here, on the UI thread, outside the lock (it may post again, which the
  // closed queue ignores).
  dropped.clear();
}

void GlibDispatcher::post(std::function<void()> work) {
  std::lock_guard lock(queue_->mutex);
  if (queue_->closed) return;
  queue_->work.push_back(std::move(work));
  if (queue_->source) return;
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, queue_->priority);
  g_source_set_static_name(source, "vorta-dispatcher");
  auto share = std::make_unique<std::shared_ptr<Queue>>(queue_);
  handing_over(share.get());
  g_source_set_callback(source, &Queue::dispatch, share.release(), &Queue::release);
  g_source_attach(source, queue_->context);
  // The queue keeps one reference so the destructor can destroy it.
  queue_->source = source;
}

void GlibDispatcher::request_turn() {
  std::lock_guard lock(queue_->mutex);
  if (queue_->turn_source || queue_->closed) return;
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, kTurnPriority);
  g_source_set_static_name(source, "vorta-turn");
  auto share = std::make_unique<std::shared_ptr<Queue>>(queue_);
  handing_over(share.get());
  g_source_set_callback(source, &Queue::end_turn, share.release(), &Queue::release);
  g_source_attach(source, queue_->context);
  queue_->turn_source = source;
}

bool GlibDispatcher::has_thread_access() const {
  return std::this_thread::get_id() == owner_;
}

bool GlibDispatcher::should_yield() const {
  if (!has_thread_access() || !queue_->slice_end) return false;
  return std::chrono::steady_clock::now() >= *queue_->slice_end;
}

GMainContext* GlibDispatcher::context() const {
  return queue_->context;
}

std::size_t GlibDispatcher::pending() const {
  std::lock_guard lock(queue_->mutex);
  return queue_->work.size();
}

}  // namespace platform::gnome
