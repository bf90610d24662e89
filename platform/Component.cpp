/*
 * Keeps both sides of the ownership tree in step: a component's FOwner and its slot in the owner's
 * FOwned are set by Adopt and cleared by RemoveComponent or the destructor. SetName and Adopt
 * share one name check, which runs before they change anything.
 */
#include "platform/Component.h"

#include <algorithm>

#include "platform/ClassRegistry.h"
#include "platform/Exception.h"

namespace {

bool IsIdentifierStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsIdentifierChar(char c) { return IsIdentifierStart(c) || (c >= '0' && c <= '9'); }

bool IsValidName(std::string_view name) {
  if (name.empty()) return true;
  // The empty name has to be dealt with first, because front() needs at least one character.
  return IsIdentifierStart(name.front()) && std::all_of(name.begin(), name.end(), IsIdentifierChar);
}

}  // namespace

TComponent::~TComponent() {
  // Each owned component is taken out of the list before it dies, so that its own destructor
  // finds nothing to leave.
  while (!FOwned.empty()) {
    std::unique_ptr<TComponent> last = std::move(FOwned.back());
    FOwned.pop_back();
    last->FOwner = nullptr;
  }
  // A component deleted while still owned leaves the list without being deleted twice.
  if (FOwner != nullptr) FOwner->RemoveComponent(this).release();
}

void TComponent::SetName(std::string name) {
  if (name == FName) return;
  if (!IsValidName(name)) throw Exception("'" + name + "' is not a valid component name");
  // Passing this as the exception lets a component change only the case of its own name, as from
  // "Label1" to "LABEL1".
  if (FOwner != nullptr) FOwner->CheckNameIsFree(name, this);
  FName = std::move(name);
}

void TComponent::CheckNameIsFree(std::string_view name, const TComponent* except) const {
  // Unnamed components never clash, so an owner can hold several.
  if (name.empty()) return;
  for (const auto& c : FOwned)
    if (c.get() != except && SameTextIgnoringCase(c->FName, name))
      throw Exception("A component named " + std::string(name) + " already exists");
}

void TComponent::Adopt(std::unique_ptr<TComponent> component) {
  if (component == nullptr) throw EInvalidOperation("InsertComponent: no component");
  if (component->FOwner != nullptr) throw EInvalidOperation("InsertComponent: the component has an owner");
  // This comes before the owner is set, so a refused component is destroyed with no owner's list
  // to leave.
  CheckNameIsFree(component->FName, nullptr);
  component->FOwner = this;
  FOwned.push_back(std::move(component));
}

std::unique_ptr<TComponent> TComponent::RemoveComponent(TComponent* component) {
  // The pointer is only compared, not followed, so a null or foreign one simply finds nothing.
  auto it = std::find_if(FOwned.begin(), FOwned.end(), [&](const auto& c) { return c.get() == component; });
  if (it == FOwned.end()) return nullptr;
  // The pointer is moved out before the erase, which would otherwise delete the component along
  // with its slot.
  std::unique_ptr<TComponent> removed = std::move(*it);
  FOwned.erase(it);
  removed->FOwner = nullptr;
  return removed;
}

TComponent* TComponent::Component(int index) const {
  if (index < 0 || index >= ComponentCount()) throw EListError::IndexOutOfBounds(index);
  return FOwned[static_cast<std::size_t>(index)].get();
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  if (name.empty()) return nullptr;
  for (const auto& c : FOwned)
    if (SameTextIgnoringCase(c->FName, name)) return c.get();
  return nullptr;
}
