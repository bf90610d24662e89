#include "platform/Component.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Exception.h"
#include "tests/support/ExpectThrow.h"

namespace {

// Writes its name into a shared log when it dies.
class Probe : public TComponent {
public:
  Probe(std::string name, std::vector<std::string>& log) : FLog(log) { SetName(std::move(name)); }
  ~Probe() override { FLog.push_back(Name()); }
  std::string ClassName() const override { return "TProbe"; }

private:
  std::vector<std::string>& FLog;
};

TEST(Component, AnOwnerDestroysWhatItOwnsLastInsertedFirst) {
  std::vector<std::string> log;
  {
    auto form = std::make_unique<Probe>("Form1", log);
    Probe* panel = form->MakeOwned<Probe>("Panel1", log);
    panel->MakeOwned<Probe>("Label1", log);  // owned by the panel, destroyed with it
    form->MakeOwned<Probe>("Label2", log);
    EXPECT_EQ(form->ComponentCount(), 2);
    EXPECT_EQ(form->Component(1)->Owner(), form.get());
    EXPECT_EQ(form->FindComponent("panel1"), panel);
    EXPECT_EQ(form->FindComponent("Label1"), nullptr);  // not the form's own
    EXPECT_THROW_MSG(form->Component(2), EListError, "List index out of bounds (2)");
  }
  EXPECT_EQ(log, (std::vector<std::string>{"Form1", "Label2", "Panel1", "Label1"}));
}

TEST(Component, RemovingAndDeletingLeaveTheOwnersList) {
  std::vector<std::string> log;
  Probe form("Form1", log);
  Probe* a = form.MakeOwned<Probe>("A", log);
  Probe* b = form.MakeOwned<Probe>("B", log);

  std::unique_ptr<TComponent> released = form.RemoveComponent(a);
  EXPECT_EQ(released.get(), a);
  EXPECT_EQ(a->Owner(), nullptr);
  EXPECT_EQ(form.RemoveComponent(a), nullptr);  // no longer the form's
  released.reset();
  delete b;  // deleting an owned component takes it out of the list, so it dies only once
  EXPECT_EQ(form.ComponentCount(), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"A", "B"}));
}

TEST(Component, NamesAreIdentifiersUniqueAmongAnOwnersComponents) {
  std::vector<std::string> log;
  Probe form("Form1", log);
  Probe* label = form.MakeOwned<Probe>("PRLabel1", log);

  struct Case {
    std::string Name;
    std::string Message;  // empty: accepted
  };
  const Case cases[] = {{"PRLabel2", ""},
                        {"prlabel2", ""},  // another letter case of its own name
                        {"_x9", ""},
                        {"", ""},
                        {"9Label", "'9Label' is not a valid component name"},
                        {"PR Label", "'PR Label' is not a valid component name"},
                        {"Image/1", "'Image/1' is not a valid component name"},
                        {"Form1", ""},  // the owner's own name is not among its components
                        {"PRLABEL3", ""}};
  for (const Case& c : cases) {
    const std::string before = label->Name();
    if (c.Message.empty()) {
      label->SetName(c.Name);
      EXPECT_EQ(label->Name(), c.Name);
    } else {
      EXPECT_THROW_MSG(label->SetName(c.Name), Exception, c.Message);
      EXPECT_EQ(label->Name(), before);
    }
  }

  Probe* other = form.MakeOwned<Probe>("Other", log);
  EXPECT_THROW_MSG(other->SetName("prlabel3"), Exception, "A component named prlabel3 already exists");
  EXPECT_EQ(other->Name(), "Other");
  EXPECT_THROW_MSG(form.MakeOwned<Probe>("PRLabel3", log), Exception,
                   "A component named PRLabel3 already exists");
  EXPECT_EQ(form.ComponentCount(), 2);
  EXPECT_EQ(log, std::vector<std::string>{"PRLabel3"});  // the refused one died at once
  other->SetName("");
  form.MakeOwned<Probe>("", log);  // empty names never clash
}

}  // namespace
