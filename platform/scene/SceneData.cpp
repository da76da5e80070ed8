/*
 * Turns JSON object descriptions into trees of template objects and, for a scene, places the
 * finished roots in it. Work runs in two passes: Build creates objects, components and children
 * and only notes each component's fields, then ApplyFields fills them in. That order lets a field
 * refer to an object described later in the list. Named templates come from Resources, which may
 * call back into BuildTemplate, so builds can nest, each with its own Builder. Most bad input is
 * logged and skipped while the rest is still built.
 */
#include "platform/scene/SceneData.h"

#include <map>

#include "platform/scene/Resources.h"

namespace platform {
namespace {

// Points into the JSON document instead of copying it, so the document must stay unchanged until
// ApplyFields has run.
struct PendingFields {
  Component* component;
  const Json* fields;
  std::string where;
};

// State of one build. The callers add to roots after Build returns, and this must happen before
// ApplyFields, because FindPath searches only these roots.
struct Builder {
  std::vector<GameObject*> roots;
  std::vector<PendingFields> pending;

  static bool ReadTransform(const Json& j, GameObject& g, const std::string& where) {
    Transform& t = g.GetTransform();
    // A missing or unreadable key leaves the transform as it is, so a clone keeps the values of
    // its template.
    auto vec = [&](const char* key, auto setter) {
      if (auto it = j.find(key); it != j.end()) {
        Vec3 v{};
        if (key == std::string_view("scale")) v = {1, 1, 1};
        JsonError err;
        if (!ReadJson(*it, v, err)) {
          LogError("Scene data " + where + "." + key + ": " + err.Text());
          return;
        }
        setter(v);
      }
    };
    vec("position", [&](Vec3 v) { t.SetLocalPosition(v); });
    vec("rotation", [&](Vec3 v) { t.SetLocalEulerAngles(v); });
    vec("scale", [&](Vec3 v) { t.SetLocalScale(v); });
    return true;
  }

  // Builds one object and, by recursion, its children. Returns nullptr when the description is not
  // an object or its template cannot be loaded; a child that fails this way is left out and its
  // siblings are still built.
  GameObject* Build(const Json& j, GameObject* parent, const std::string& path) {
    if (!j.is_object()) {
      LogError("Scene data " + path + ": an object description must be a JSON object");
      return nullptr;
    }
    std::string name = "GameObject";
    const auto nameIt = j.find("name");
    const bool named = nameIt != j.end() && nameIt->is_string();
    if (named) name = nameIt->get<std::string>();
    // The path from the root, such as "Shop/Door", used to say in the log where a fault lies.
    const std::string where = path.empty() ? name : path + "/" + name;
    if (nameIt != j.end() && !named) LogError("Scene data " + where + ": \"name\" must be a text");
    GameObject* g = nullptr;
    if (auto tpl = j.find("template"); tpl != j.end() && tpl->is_string()) {
      GameObject* source = Resources::LoadTemplate(tpl->get<std::string>());
      if (!source) {
        LogError("Scene data " + where + ": no template \"" + tpl->get<std::string>() + "\"");
        return nullptr;
      }
      g = GameObject::CloneAsTemplate(*source);
      // Without a name of its own the clone is not renamed, although the log path then says
      // "GameObject".
      if (named) g->SetName(name);
    } else {
      g = GameObject::CreateTemplate(name);
    }
    if (parent) g->SetParent(parent);
    if (auto it = j.find("tag"); it != j.end() && it->is_string()) g->SetTag(it->get<std::string>());
    if (auto it = j.find("layer"); it != j.end() && it->is_number_integer()) g->SetLayer(it->get<int>());
    ReadTransform(j, *g, where);
    if (auto it = j.find("components"); it != j.end()) {
      if (!it->is_array()) {
        LogError("Scene data " + where + ": \"components\" must be a list");
      } else {
        for (const auto& cj : *it) {
          std::string type;
          if (auto t = cj.is_object() ? cj.find("type") : cj.end(); t != cj.end() && t->is_string())
            type = t->get<std::string>();
          const TypeInfo* info = TypeInfo::Find(type);
          if (!info || !info->CanCreate()) {
            LogError("Scene data " + where + ": unknown component class \"" + type + "\"");
            continue;
          }
          Component* c = g->AddComponent(*info);
          if (!c) continue;
          if (auto en = cj.find("enabled"); en != cj.end() && en->is_boolean()) c->SetEnabled(en->get<bool>());
          // Put off until all objects exist, since a field may refer to one that is not built yet.
          if (auto f = cj.find("fields"); f != cj.end()) pending.push_back({c, &*f, where + ":" + type});
        }
      }
    }
    if (auto it = j.find("children"); it != j.end() && it->is_array())
      for (const auto& child : *it) Build(child, g, where);
    if (auto it = j.find("active"); it != j.end() && it->is_boolean()) g->SetActive(it->get<bool>());
    return g;
  }

  // Finds what a reference in a field means: a template by name, or an object of this build by
  // path. The object itself is offered to accepts first, then its components in order, so a field
  // that takes a component can name just the object that holds it.
  Object* Resolve(const Json& ref, const std::function<bool(Object*)>& accepts) {
    // A plain text is short for a path: "Shop/Door" is handled as {"ref": "Shop/Door"}.
    if (ref.is_string()) return Resolve(Json{{"ref", ref}}, accepts);
    if (!ref.is_object()) return nullptr;
    GameObject* g = nullptr;
    if (auto t = ref.find("template"); t != ref.end() && t->is_string())
      g = Resources::LoadTemplate(t->get<std::string>());
    else if (auto r = ref.find("ref"); r != ref.end() && r->is_string())
      g = FindPath(r->get<std::string>());
    if (!g) return nullptr;
    if (accepts(g)) return g;
    const TypeInfo* type = nullptr;
    if (auto c = ref.find("component"); c != ref.end()) {
      if (!c->is_string()) {
        LogError("Scene data: a reference's \"component\" must be a text");
        return nullptr;
      }
      type = TypeInfo::Find(c->get_ref<const std::string&>());
    }
    for (Component* c : g->Components())
      if ((!type || c->GetType().IsA(*type)) && accepts(c)) return c;
    return nullptr;
  }

  // "Shop/Door/Knob" looks for a root named "Shop" and asks it for "Door/Knob". Roots may share a
  // name: when one lacks the child, the search goes on to the next.
  GameObject* FindPath(std::string_view path) {
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (GameObject* r : roots)
      if (r->Name() == head) {
        if (slash == std::string_view::npos) return r;
        if (GameObject* g = r->FindChild(path.substr(slash + 1))) return g;
      }
    return nullptr;
  }

  void ApplyFields() {
    FieldContext ctx;
    ctx.resolve = [this](const Json& ref, const std::function<bool(Object*)>& accepts) {
      return Resolve(ref, accepts);
    };
    // Reading a field can load a template, whose build runs its own ApplyFields inside this one.
    // Each call therefore puts the former context back, which also keeps Current from pointing at
    // the local ctx after the return.
    const FieldContext* previous = FieldContext::Current();
    FieldContext::Current() = &ctx;
    for (auto& p : pending) {
      if (!p.fields->is_object()) {
        LogError("Scene data " + p.where + ": \"fields\" must be an object");
        continue;
      }
      for (auto it = p.fields->begin(); it != p.fields->end(); ++it) {
        const FieldInfo* f = p.component->GetType().FindField(it.key());
        if (!f) {
          LogError("Scene data " + p.where + ": no field \"" + it.key() + "\"");
          // An unknown or unreadable field is logged, and the component's other fields are still
          // applied.
          continue;
        }
        JsonError err;
        if (!f->read(*p.component, it.value(), err))
          LogError("Scene data " + p.where + "." + it.key() + ": " + err.Text());
      }
    }
    FieldContext::Current() = previous;
    pending.clear();
  }
};

}  // namespace

bool SceneData::BuildTemplates(const Json& objects, std::vector<GameObject*>& roots) {
  if (!objects.is_array()) {
    LogError("Scene data: expected a list of objects");
    return false;
  }
  Builder b;
  for (const auto& o : objects)
    if (GameObject* g = b.Build(o, nullptr, "")) b.roots.push_back(g);
  // Runs once after the whole list, so the first object can refer to the last.
  b.ApplyFields();
  // Appends, so roots the caller already had stay in place.
  roots.insert(roots.end(), b.roots.begin(), b.roots.end());
  return true;
}

// The template is the only root here, so a path in its fields must start with its own name; other
// templates are reached through "template".
GameObject* SceneData::BuildTemplate(const Json& object) {
  Builder b;
  GameObject* g = b.Build(object, nullptr, "");
  if (!g) return nullptr;
  b.roots.push_back(g);
  b.ApplyFields();
  return g;
}

bool SceneData::BuildScene(const Json& sceneJson, Scene& scene) {
  const Json* objects = nullptr;
  if (sceneJson.is_object()) {
    if (auto it = sceneJson.find("objects"); it != sceneJson.end()) objects = &*it;
  }
  if (!objects) {
    LogError("Scene data for \"" + scene.name + "\": no \"objects\" list");
    return false;
  }
  std::vector<GameObject*> roots;
  if (!BuildTemplates(*objects, roots)) return false;
  // Placed only after every field of every object has been applied, so no object enters the scene
  // half filled.
  for (GameObject* r : roots) GameObject::PlaceInScene(*r, scene);
  return true;
}

}  // namespace platform
