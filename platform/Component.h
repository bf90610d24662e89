#pragma once
// Components: named objects that own other components. Ownership is strict and tree-shaped: a
// component has at most one owner, the owner holds it by std::unique_ptr and destroys it (last
// inserted first) when the owner itself is destroyed. A component without an owner belongs to
// whoever holds it.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TComponent {
public:
  TComponent() = default;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;
  // Destroys the owned components, last inserted first, then leaves the owner's list.
  virtual ~TComponent();

  // The name of the class, as errors name it ("TPRPage", "TForm1"). Every class overrides it.
  virtual std::string ClassName() const { return "TComponent"; }

  // The component's name: empty, or an identifier (a letter or "_", then letters, digits and
  // "_"), unique without regard to letter case among its owner's components. Throws Exception
  // "'x' is not a valid component name" or "A component named X already exists"; the name is then
  // unchanged.
  const std::string& Name() const { return FName; }
  void SetName(std::string name);

  // The owner, or nullptr.
  TComponent* Owner() const { return FOwner; }

  // Takes ownership of `component` (it must have no owner) and returns it. Throws Exception when
  // its name is already taken among this owner's components; `component` is then destroyed.
  template <class T>
  T* InsertComponent(std::unique_ptr<T> component) {
    T* raw = component.get();
    Adopt(std::unique_ptr<TComponent>(std::move(component)));
    return raw;
  }
  // Makes a T from `args` and takes ownership of it, as InsertComponent.
  template <class T, class... Args>
  T* MakeOwned(Args&&... args) {
    return InsertComponent(std::make_unique<T>(std::forward<Args>(args)...));
  }
  // Gives up ownership of `component` and hands it to the caller; nullptr when this component
  // does not own it.
  std::unique_ptr<TComponent> RemoveComponent(TComponent* component);

  // The owned components, in insertion order.
  int ComponentCount() const { return static_cast<int>(FOwned.size()); }
  // Throws EListError for an index outside 0 .. ComponentCount() - 1.
  TComponent* Component(int index) const;
  // The owned component of that name (any letter case), or nullptr; an empty name finds nothing.
  TComponent* FindComponent(std::string_view name) const;

private:
  void Adopt(std::unique_ptr<TComponent> component);
  void CheckNameIsFree(std::string_view name, const TComponent* except) const;

  std::string FName;
  TComponent* FOwner = nullptr;
  std::vector<std::unique_ptr<TComponent>> FOwned;
};
