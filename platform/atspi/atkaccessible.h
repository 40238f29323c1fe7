// The ATK objects of the accessible tree: one per node, asking the layer afresh for every
// answer, plus the application at the root. Inside zentik-atspi.so only.
#pragma once

#include "layer/atspimodule.h"

#include <atk/atk.h>

#include <map>

// The objects of the module, found by node; the map holds one reference to each.
class AccessibleObjects {
 public:
  explicit AccessibleObjects(AccessibleHost& host);
  AccessibleObjects(const AccessibleObjects&) = delete;
  AccessibleObjects& operator=(const AccessibleObjects&) = delete;

  AccessibleHost& host() { return host_; }
  // The application: the top-level windows are its children.
  AtkObject* root() { return root_; }
  // The node's object, made when it has none yet; null for a node that is gone.
  AtkObject* object(const AccessibleId& id);
  // The node's object when one was made; null otherwise.
  AtkObject* existing(const AccessibleId& id) const;
  // The parent's object: the application for a top-level window.
  AtkObject* parentOf(const AccessibleId& id);
  // Objects whose nodes are gone turn defunct and are let go.
  void dropGone();

 private:
  AccessibleHost& host_;
  AtkObject* root_;
  std::map<AccessibleId, AtkObject*> objects_;
};

// The one set of objects, made when the module starts.
AccessibleObjects& accessibleObjects();
void makeAccessibleObjects(AccessibleHost& host);

// The node an object of the tree stands for; null for the application.
const AccessibleId* nodeOf(AtkObject* object);
AtkObject* newApplicationObject();
AtkObject* newNodeObject(const AccessibleId& id, bool window);
AtkStateType atkStateOf(unsigned state);
