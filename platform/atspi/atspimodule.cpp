// zentik-atspi.so: the accessible tree on the AT-SPI bus through ATK's bridge. The bridge
// talks D-Bus from GLib's default main context, which the layer's display wait serves:
// prepare and dispatch below are one iteration of that context, split around the sleep.
#include "atkaccessible.h"

#include <atk-bridge.h>
#include <atspi/atspi.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Kind = AccessibleChange::Kind;

AtkObject* applicationRoot() { return accessibleObjects().root(); }
const gchar* toolkitName() { return "Zentik"; }
const gchar* toolkitVersion() { return "1.0"; }

// The bridge hooks ATK's signals only once an assistive tool is on the bus, which it learns
// from the registry's answer some loop iterations after it started; what was emitted before
// went nowhere. Set when it hooks them, through AtkUtil's class like everything else.
bool bridgeStartedListening = false;
guint (*atkAddListener)(GSignalEmissionHook, const gchar*) = nullptr;

guint addListener(GSignalEmissionHook listener, const gchar* event) {
  bridgeStartedListening = true;
  return atkAddListener != nullptr ? atkAddListener(listener, event) : 0;
}

// ATK finds the root and the toolkit through AtkUtil's class, as every toolkit sets it.
void hookUtil() {
  auto* util = static_cast<AtkUtilClass*>(g_type_class_ref(ATK_TYPE_UTIL));
  util->get_root = applicationRoot;
  util->get_toolkit_name = toolkitName;
  util->get_toolkit_version = toolkitVersion;
  atkAddListener = util->add_global_event_listener;
  util->add_global_event_listener = addListener;
}

// The bridge and the D-Bus glue report a missing bus on the log; the program runs on
// without the export, silently.
void quiet(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

class Module final : public AccessibleModule {
 public:
  ~Module() override {
    if (acquired_) g_main_context_release(g_main_context_default());
  }

  void prepare(std::vector<pollfd>& waits, int& timeout) override {
    GMainContext* context = g_main_context_default();
    if (!acquired_) acquired_ = g_main_context_acquire(context) != FALSE;
    if (!acquired_) return;
    g_main_context_prepare(context, &priority_);
    gint wanted = -1;
    fds_.resize(8);
    gint count = 0;
    while ((count = g_main_context_query(context, priority_, &wanted, fds_.data(),
                                         static_cast<gint>(fds_.size()))) >
           static_cast<gint>(fds_.size())) {
      fds_.resize(static_cast<std::size_t>(count));
    }
    fds_.resize(static_cast<std::size_t>(count));
    for (const GPollFD& fd : fds_) waits.push_back({fd.fd, static_cast<short>(fd.events), 0});
    if (wanted >= 0 && (timeout < 0 || wanted < timeout)) timeout = wanted;
    prepared_ = true;
  }

  bool dispatch(const pollfd* ready, std::size_t count) override {
    if (!prepared_) return false;
    prepared_ = false;
    for (std::size_t i = 0; i < fds_.size() && i < count; ++i) {
      fds_[i].revents = static_cast<gushort>(ready[i].revents);
    }
    GMainContext* context = g_main_context_default();
    if (!g_main_context_check(context, priority_, fds_.data(), static_cast<gint>(fds_.size()))) {
      return false;
    }
    g_main_context_dispatch(context);
    if (std::exchange(bridgeStartedListening, false)) announceActiveWindow();
    return true;
  }

  void changed(const std::vector<AccessibleChange>& changes) override {
    for (const AccessibleChange& change : changes) announce(change);
    accessibleObjects().dropGone();
  }

 private:
  static void announce(const AccessibleChange& change) {
    AccessibleObjects& objects = accessibleObjects();
    switch (change.kind) {
      case Kind::Created:
        return windowCreated(change.id);
      case Kind::Destroyed:
        return windowDestroyed(change.id);
      case Kind::ChildrenChanged:
        return childrenChanged(change.id);
      case Kind::NameChanged:
        return notify(objects.existing(change.id), "accessible-name");
      case Kind::DescriptionChanged:
        return notify(objects.existing(change.id), "accessible-description");
      case Kind::StatesChanged:
        return statesChanged(change.id, change.states);
      case Kind::BoundsChanged:
        return boundsChanged(change.id);
      case Kind::Activated:
        return emit(objects.object(change.id), "activate");
      case Kind::Deactivated:
        return emit(objects.existing(change.id), "deactivate");
      case Kind::FocusChanged:
        return;  // the Focused state's change carries it
    }
  }

  // The window was shown, and usually activated, before the bridge listened: a screen
  // reader that starts listening hears the window the user is in front of and its focus, as
  // when the window comes to the front.
  static void announceActiveWindow() {
    AccessibleObjects& objects = accessibleObjects();
    for (const AccessibleId& id : objects.host().topLevels()) {
      std::optional<AccessibleNode> node = objects.host().describe(id);
      if (!node || (node->states & accessiblestate::Active) == 0) continue;
      emit(objects.object(id), "activate");
      std::optional<AccessibleId> focus = focusWithin(id);
      if (AtkObject* object = focus ? objects.object(*focus) : nullptr) {
        atk_object_notify_state_change(object, ATK_STATE_FOCUSED, TRUE);
      }
    }
  }

  static std::optional<AccessibleId> focusWithin(const AccessibleId& id) {
    std::optional<AccessibleNode> node = accessibleObjects().host().describe(id);
    if (!node) return std::nullopt;
    if ((node->states & accessiblestate::Focused) != 0) return id;
    for (const AccessibleId& child : node->children) {
      if (std::optional<AccessibleId> found = focusWithin(child)) return found;
    }
    return std::nullopt;
  }

  static void notify(AtkObject* object, const char* property) {
    if (object != nullptr) g_object_notify(G_OBJECT(object), property);
  }

  static void emit(AtkObject* object, const char* signal) {
    if (object != nullptr) g_signal_emit_by_name(object, signal);
  }

  static gint indexAmongWindows(const AccessibleId& id) {
    const std::vector<AccessibleId> windows = accessibleObjects().host().topLevels();
    for (std::size_t i = 0; i < windows.size(); ++i) {
      if (windows[i] == id) return static_cast<gint>(i);
    }
    return -1;
  }

  // A new window (a message box: an alert) appears under the application; the screen
  // reader reads an alert when it is created and activated.
  static void windowCreated(const AccessibleId& id) {
    AtkObject* window = accessibleObjects().object(id);
    if (window == nullptr) return;
    g_signal_emit_by_name(accessibleObjects().root(), "children-changed::add",
                          indexAmongWindows(id), window);
    emit(window, "create");
  }

  static void windowDestroyed(const AccessibleId& id) {
    AtkObject* window = accessibleObjects().existing(id);
    if (window == nullptr) return;
    g_signal_emit_by_name(accessibleObjects().root(), "children-changed::remove", -1, window);
    emit(window, "destroy");
  }

  static void childrenChanged(const AccessibleId& id) {
    AccessibleObjects& objects = accessibleObjects();
    AtkObject* parent = objects.existing(id);
    std::optional<AccessibleNode> node = objects.host().describe(id);
    if (parent == nullptr || !node) return;
    for (std::size_t i = 0; i < node->children.size(); ++i) {
      if (objects.existing(node->children[i]) != nullptr) continue;
      g_signal_emit_by_name(parent, "children-changed::add", static_cast<gint>(i),
                            objects.object(node->children[i]));
    }
  }

  static void statesChanged(const AccessibleId& id, unsigned states) {
    AtkObject* object = accessibleObjects().existing(id);
    std::optional<AccessibleNode> node = accessibleObjects().host().describe(id);
    if (object == nullptr || !node) return;
    // The bridge names a change of "default" in a way its own clients do not know (they warn
    // of an unknown state), so that one is only in the state set.
    for (unsigned bit = 1; bit != 0 && bit <= states; bit <<= 1) {
      if ((states & bit) == 0 || bit == accessiblestate::Default) continue;
      if (atkStateOf(bit) == ATK_STATE_INVALID) continue;
      atk_object_notify_state_change(object, atkStateOf(bit), (node->states & bit) != 0);
    }
  }

  static void boundsChanged(const AccessibleId& id) {
    AtkObject* object = accessibleObjects().existing(id);
    std::optional<AccessibleNode> node = accessibleObjects().host().describe(id);
    if (object == nullptr || !node) return;
    AtkRectangle rect{static_cast<gint>(node->extents.left), static_cast<gint>(node->extents.top),
                      static_cast<gint>(node->extents.right - node->extents.left),
                      static_cast<gint>(node->extents.bottom - node->extents.top)};
    g_signal_emit_by_name(object, "bounds-changed", &rect);
  }

  bool acquired_ = false;
  bool prepared_ = false;
  gint priority_ = 0;
  std::vector<GPollFD> fds_;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) AccessibleModule* zkStartAccessibleModule(
    AccessibleHost* host) {
  if (host == nullptr) return nullptr;
  g_log_set_default_handler(quiet, nullptr);
  // The bridge finds the accessibility bus the same way and keeps the connection made here;
  // asked to start without one, it fails and loses memory on the way.
  if (atspi_get_a11y_bus() == nullptr) return nullptr;
  makeAccessibleObjects(*host);
  hookUtil();
  if (atk_bridge_adaptor_init(nullptr, nullptr) != 0) return nullptr;
  return new Module;
}
