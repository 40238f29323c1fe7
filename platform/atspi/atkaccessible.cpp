#include "atkaccessible.h"

#include <memory>
#include <string>

namespace {

namespace st = accessiblestate;

struct NodeData {
  AccessibleId id;
  std::string name;  // what get_name answered last: ATK hands out borrowed strings
  std::string description;
};

struct ZkNode {
  AtkObject parent;
  NodeData* data;
};
struct ZkNodeClass {
  AtkObjectClass parent;
};

GType zkNodeType();
GType zkWindowNodeType();

NodeData& dataOf(AtkObject* object) {
  return *reinterpret_cast<ZkNode*>(G_TYPE_CHECK_INSTANCE_CAST(object, zkNodeType(), ZkNode))->data;
}

std::optional<AccessibleNode> describe(AtkObject* object) {
  return accessibleObjects().host().describe(dataOf(object).id);
}

AtkRole atkRoleOf(AccessibleRole role) {
  switch (role) {
    case AccessibleRole::Frame:
      return ATK_ROLE_FRAME;
    case AccessibleRole::Dialog:
      return ATK_ROLE_DIALOG;
    case AccessibleRole::Alert:
      return ATK_ROLE_ALERT;
    case AccessibleRole::PushButton:
      return ATK_ROLE_PUSH_BUTTON;
    case AccessibleRole::Label:
    case AccessibleRole::StatusPart:
      return ATK_ROLE_LABEL;
    case AccessibleRole::Icon:
      return ATK_ROLE_ICON;
    case AccessibleRole::StatusBar:
      return ATK_ROLE_STATUSBAR;
    case AccessibleRole::MenuBar:
      return ATK_ROLE_MENU_BAR;
    case AccessibleRole::MenuItem:
      return ATK_ROLE_MENU_ITEM;
    case AccessibleRole::Panel:
      return ATK_ROLE_PANEL;
  }
  return ATK_ROLE_UNKNOWN;
}

constexpr unsigned AllStates[] = {st::Enabled, st::Sensitive, st::Focusable,
                                  st::Focused, st::Default,   st::Showing,
                                  st::Visible, st::Active,    st::Modal};

// --- AtkObject -----------------------------------------------------------------------

const gchar* nodeName(AtkObject* object) {
  std::optional<AccessibleNode> node = describe(object);
  dataOf(object).name = node ? node->name : std::string();
  return dataOf(object).name.c_str();
}

const gchar* nodeDescription(AtkObject* object) {
  std::optional<AccessibleNode> node = describe(object);
  dataOf(object).description = node ? node->description : std::string();
  return dataOf(object).description.c_str();
}

AtkRole nodeRole(AtkObject* object) {
  std::optional<AccessibleNode> node = describe(object);
  return node ? atkRoleOf(node->role) : ATK_ROLE_INVALID;
}

AtkObject* nodeParent(AtkObject* object) { return accessibleObjects().parentOf(dataOf(object).id); }

gint nodeChildCount(AtkObject* object) {
  std::optional<AccessibleNode> node = describe(object);
  return node ? static_cast<gint>(node->children.size()) : 0;
}

AtkObject* nodeChild(AtkObject* object, gint index) {
  std::optional<AccessibleNode> node = describe(object);
  if (!node || index < 0 || static_cast<std::size_t>(index) >= node->children.size()) {
    return nullptr;
  }
  AtkObject* child = accessibleObjects().object(node->children[static_cast<std::size_t>(index)]);
  return child != nullptr ? ATK_OBJECT(g_object_ref(child)) : nullptr;
}

gint nodeIndex(AtkObject* object) {
  const AccessibleId& id = dataOf(object).id;
  AccessibleHost& host = accessibleObjects().host();
  std::vector<AccessibleId> siblings = host.topLevels();
  if (std::optional<AccessibleId> parent = host.parent(id)) {
    std::optional<AccessibleNode> parentNode = host.describe(*parent);
    siblings = parentNode ? parentNode->children : std::vector<AccessibleId>{};
  }
  for (std::size_t i = 0; i < siblings.size(); ++i) {
    if (siblings[i] == id) return static_cast<gint>(i);
  }
  return -1;
}

AtkStateSet* nodeStates(AtkObject* object) {
  AtkStateSet* set = atk_state_set_new();
  std::optional<AccessibleNode> node = describe(object);
  if (!node) {
    atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
    return set;
  }
  for (unsigned state : AllStates) {
    if ((node->states & state) != 0) atk_state_set_add_state(set, atkStateOf(state));
  }
  return set;
}

// --- AtkComponent: extents on the screen, or against the window or the parent ----------

RECT originOf(AtkObject* object, AtkCoordType type) {
  AccessibleHost& host = accessibleObjects().host();
  std::optional<AccessibleId> against;
  if (type == ATK_XY_PARENT) against = host.parent(dataOf(object).id);
  if (type == ATK_XY_WINDOW) {
    for (std::optional<AccessibleId> up = host.parent(dataOf(object).id); up;
         up = host.parent(*up)) {
      against = up;
    }
  }
  std::optional<AccessibleNode> node = against ? host.describe(*against) : std::nullopt;
  return node ? node->extents : RECT{};
}

void componentExtents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height,
                      AtkCoordType type) {
  AtkObject* object = ATK_OBJECT(component);
  std::optional<AccessibleNode> node = describe(object);
  const RECT rect = node ? node->extents : RECT{};
  const RECT origin = originOf(object, type);
  if (x != nullptr) *x = static_cast<gint>(rect.left - origin.left);
  if (y != nullptr) *y = static_cast<gint>(rect.top - origin.top);
  if (width != nullptr) *width = static_cast<gint>(rect.right - rect.left);
  if (height != nullptr) *height = static_cast<gint>(rect.bottom - rect.top);
}

void componentInit(gpointer iface, gpointer) {
  static_cast<AtkComponentIface*>(iface)->get_extents = componentExtents;
}

// --- AtkAction: what a click does --------------------------------------------------------

gint actionCount(AtkAction* action) {
  std::optional<AccessibleNode> node = describe(ATK_OBJECT(action));
  return node ? static_cast<gint>(node->actions.size()) : 0;
}

gboolean actionDo(AtkAction* action, gint index) {
  return accessibleObjects().host().act(dataOf(ATK_OBJECT(action)).id, index) ? TRUE : FALSE;
}

const gchar* actionName(AtkAction* action, gint index) {
  return index >= 0 && index < actionCount(action) ? "click" : nullptr;
}

void actionInit(gpointer iface, gpointer) {
  auto* actions = static_cast<AtkActionIface*>(iface);
  actions->get_n_actions = actionCount;
  actions->do_action = actionDo;
  actions->get_name = actionName;
}

void windowInit(gpointer, gpointer) {}  // AtkWindow has signals only

// --- The types ---------------------------------------------------------------------------

void nodeInit(GTypeInstance* instance, gpointer) {
  reinterpret_cast<ZkNode*>(instance)->data = new NodeData;
}

gpointer nodeParentClass = nullptr;

void nodeFinalize(GObject* object) {
  delete reinterpret_cast<ZkNode*>(object)->data;
  G_OBJECT_CLASS(nodeParentClass)->finalize(object);
}

void nodeClassInit(gpointer klass, gpointer) {
  nodeParentClass = g_type_class_peek_parent(klass);
  G_OBJECT_CLASS(klass)->finalize = nodeFinalize;
  AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
  atk->get_name = nodeName;
  atk->get_description = nodeDescription;
  atk->get_role = nodeRole;
  atk->get_parent = nodeParent;
  atk->get_n_children = nodeChildCount;
  atk->ref_child = nodeChild;
  atk->get_index_in_parent = nodeIndex;
  atk->ref_state_set = nodeStates;
}

GType zkNodeType() {
  static GType type = [] {
    const GTypeInfo info{sizeof(ZkNodeClass), nullptr, nullptr,  nodeClassInit, nullptr, nullptr,
                         sizeof(ZkNode),      0,       nodeInit, nullptr};
    const GType made = g_type_register_static(ATK_TYPE_OBJECT, "ZentikAccessible", &info,
                                              static_cast<GTypeFlags>(0));
    const GInterfaceInfo component{componentInit, nullptr, nullptr};
    const GInterfaceInfo action{actionInit, nullptr, nullptr};
    g_type_add_interface_static(made, ATK_TYPE_COMPONENT, &component);
    g_type_add_interface_static(made, ATK_TYPE_ACTION, &action);
    return made;
  }();
  return type;
}

// Top-level windows also carry AtkWindow, whose signals the bridge turns into window events.
GType zkWindowNodeType() {
  static GType type = [] {
    const GTypeInfo info{sizeof(ZkNodeClass), nullptr, nullptr, nullptr, nullptr, nullptr,
                         sizeof(ZkNode),      0,       nullptr, nullptr};
    const GType made = g_type_register_static(zkNodeType(), "ZentikAccessibleWindow", &info,
                                              static_cast<GTypeFlags>(0));
    const GInterfaceInfo window{windowInit, nullptr, nullptr};
    g_type_add_interface_static(made, ATK_TYPE_WINDOW, &window);
    return made;
  }();
  return type;
}

// --- The application -------------------------------------------------------------------

gint applicationChildCount(AtkObject*) {
  return static_cast<gint>(accessibleObjects().host().topLevels().size());
}

AtkObject* applicationChild(AtkObject*, gint index) {
  const std::vector<AccessibleId> windows = accessibleObjects().host().topLevels();
  if (index < 0 || static_cast<std::size_t>(index) >= windows.size()) return nullptr;
  AtkObject* child = accessibleObjects().object(windows[static_cast<std::size_t>(index)]);
  return child != nullptr ? ATK_OBJECT(g_object_ref(child)) : nullptr;
}

void applicationClassInit(gpointer klass, gpointer) {
  AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
  atk->get_n_children = applicationChildCount;
  atk->ref_child = applicationChild;
}

GType applicationType() {
  static GType type = [] {
    const GTypeInfo info{sizeof(AtkObjectClass),
                         nullptr,
                         nullptr,
                         applicationClassInit,
                         nullptr,
                         nullptr,
                         sizeof(AtkObject),
                         0,
                         nullptr,
                         nullptr};
    return g_type_register_static(ATK_TYPE_OBJECT, "ZentikApplication", &info,
                                  static_cast<GTypeFlags>(0));
  }();
  return type;
}

std::unique_ptr<AccessibleObjects>& theObjects() {
  static std::unique_ptr<AccessibleObjects> objects;
  return objects;
}

}  // namespace

AtkStateType atkStateOf(unsigned state) {
  switch (state) {
    case st::Enabled:
      return ATK_STATE_ENABLED;
    case st::Sensitive:
      return ATK_STATE_SENSITIVE;
    case st::Focusable:
      return ATK_STATE_FOCUSABLE;
    case st::Focused:
      return ATK_STATE_FOCUSED;
    case st::Default:
      return ATK_STATE_DEFAULT;
    case st::Showing:
      return ATK_STATE_SHOWING;
    case st::Visible:
      return ATK_STATE_VISIBLE;
    case st::Active:
      return ATK_STATE_ACTIVE;
    case st::Modal:
      return ATK_STATE_MODAL;
    default:
      return ATK_STATE_INVALID;
  }
}

const AccessibleId* nodeOf(AtkObject* object) {
  if (!G_TYPE_CHECK_INSTANCE_TYPE(object, zkNodeType())) return nullptr;
  return &dataOf(object).id;
}

AtkObject* newApplicationObject() {
  auto* application = ATK_OBJECT(g_object_new(applicationType(), nullptr));
  atk_object_set_role(application, ATK_ROLE_APPLICATION);
  return application;
}

AtkObject* newNodeObject(const AccessibleId& id, bool window) {
  auto* object = ATK_OBJECT(g_object_new(window ? zkWindowNodeType() : zkNodeType(), nullptr));
  dataOf(object).id = id;
  return object;
}

AccessibleObjects::AccessibleObjects(AccessibleHost& host)
    : host_(host), root_(newApplicationObject()) {
  const std::string name = host.applicationName();
  atk_object_set_name(root_, name.c_str());
}

AtkObject* AccessibleObjects::existing(const AccessibleId& id) const {
  auto found = objects_.find(id);
  return found == objects_.end() ? nullptr : found->second;
}

AtkObject* AccessibleObjects::object(const AccessibleId& id) {
  if (AtkObject* known = existing(id)) return known;
  if (!host_.describe(id)) return nullptr;
  const bool window = id.part == AccessibleId::Part::Window && !host_.parent(id);
  AtkObject* made = newNodeObject(id, window);
  objects_.emplace(id, made);
  return made;
}

AtkObject* AccessibleObjects::parentOf(const AccessibleId& id) {
  std::optional<AccessibleId> parent = host_.parent(id);
  return parent ? object(*parent) : root_;
}

void AccessibleObjects::dropGone() {
  for (auto it = objects_.begin(); it != objects_.end();) {
    if (host_.describe(it->first)) {
      ++it;
      continue;
    }
    AtkObject* gone = it->second;
    it = objects_.erase(it);
    atk_object_notify_state_change(gone, ATK_STATE_DEFUNCT, TRUE);
    g_object_unref(gone);
  }
}

AccessibleObjects& accessibleObjects() { return *theObjects(); }

void makeAccessibleObjects(AccessibleHost& host) {
  theObjects() = std::make_unique<AccessibleObjects>(host);
}
