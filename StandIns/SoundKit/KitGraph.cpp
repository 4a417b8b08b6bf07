// The unit graph: units, their connections, channel groups and the chains of units above a group's
// or a channel's own unit. A chain runs from its head up through the units added to it, in the
// order they were added, into its destination (the parent group's head, or the output unit).
#include <algorithm>
#include <cstring>

#include "StandIns/SoundKit/KitInternal.h"

namespace FMOD::kit
{
namespace
{
// Walks the inputs of `from` depth first and returns true when `target` is `from` itself or feeds
// it, directly or through other units. The recursion has no visited set: it ends because Connect
// refuses every connection that would close a loop, so connections must be made there and nowhere
// else.
bool Reaches(Unit* from, Unit* target)
{
    if (from == target)
        return true;
    for (Connection* connection : from->inputs)
        if (Reaches(connection->input, target))
            return true;
    return false;
}

// Cuts text to fit and terminates it within `capacity`: with capacity 4, "Music" becomes "Mus"
// plus the zero. A null buffer or a capacity of zero or less writes nothing. The cut counts bytes,
// so it can fall inside a multi-byte character.
void CopyText(char* to, int capacity, const std::string& text)
{
    if (!to || capacity <= 0)
        return;
    size_t count = std::min(text.size(), size_t(capacity - 1));
    std::memcpy(to, text.data(), count);
    to[count] = 0;
}
} // namespace

// Creates an unconnected unit and enters it in the system's list, which DeleteUnit takes it out of
// again. Callers fill in the description and connect it themselves.
Unit* NewUnit(SystemState& system, UnitKind kind)
{
    Unit* unit = new Unit();
    unit->system = &system;
    unit->kind = kind;
    // The handle is cast through DSP* because that is the type StateOf converts back from. Casting
    // straight from Unit* would be right only while both have the same address.
    unit->state.instance = reinterpret_cast<FMOD_DSP*>(static_cast<DSP*>(unit));
    system.units.push_back(unit);
    return unit;
}

// Detaches the unit before freeing it, since the neighbours' lists hold connections that point
// back at it. It neither joins the neighbours to each other nor calls the description's release
// callback; DSP::release makes that call first.
void DeleteUnit(Unit* unit)
{
    // Disconnect erases from this very vector, so the loop takes the last entry until none is left
    // instead of iterating.
    while (!unit->inputs.empty())
        Disconnect(unit->inputs.back());
    while (!unit->outputs.empty())
        Disconnect(unit->outputs.back());
    auto& units = unit->system->units;
    units.erase(std::remove(units.begin(), units.end(), unit), units.end());
    delete unit;
}

// Makes `to` read from `from`. With A feeding B and B feeding C, Connect(C, A) is refused, because
// the walk from C through B finds A. On refusal `result` is left untouched, which is why callers
// start their pointer at null. A second connection between the same pair is accepted as a separate
// one.
FMOD_RESULT Connect(Unit* from, Unit* to, Connection** result)
{
    // A loop would never finish mixing.
    if (from == to || Reaches(from, to))
        return FMOD_ERR_DSP_CONNECTION;
    Connection* connection = new Connection();
    connection->input = from;
    connection->output = to;
    to->inputs.push_back(connection);
    from->outputs.push_back(connection);
    if (result)
        *result = connection;
    return FMOD_OK;
}

// Takes the connection out of both units' lists and frees it, so any DSPConnection handle to it is
// dead afterwards. The remaining connections keep their order, but those behind it move down one
// index.
void Disconnect(Connection* connection)
{
    auto& inputs = connection->output->inputs;
    inputs.erase(std::remove(inputs.begin(), inputs.end(), connection), inputs.end());
    auto& outputs = connection->input->outputs;
    outputs.erase(std::remove(outputs.begin(), outputs.end(), connection), outputs.end());
    delete connection;
}

// Follows single outputs upwards and returns the last unit before a group head or the output unit.
// For head, a, b, parent head it returns b; with nothing added it returns `head` itself. A unit
// with no output, or with several, also ends the walk.
Unit* ChainTop(Unit* head)
{
    Unit* top = head;
    // A chain unit has one output; the destination has many inputs and is never a chain unit.
    while (top->outputs.size() == 1)
    {
        Unit* next = top->outputs[0]->output;
        if (next->kind == UnitKind::GroupHead || next->kind == UnitKind::Output)
            break;
        top = next;
    }
    return top;
}

// Puts `unit` between the chain's top and its destination. Adding a and then b to a bare head
// gives head, a, b, destination. `connection` receives the link entering the new unit (for b, the
// one from a), not the link to the destination.
FMOD_RESULT InsertAtTop(Unit* head, Unit* destination, Unit* unit, Connection** connection)
{
    // Group heads, channel heads and the output unit have fixed places in the graph, so just
    // custom and mixer units can be inserted.
    if (unit == head || (unit->kind != UnitKind::Custom && unit->kind != UnitKind::Mixer))
        return FMOD_ERR_INVALID_PARAM;
    // A unit that already feeds something is refused, which keeps it from sitting in two chains.
    // DSP::remove clears its outputs so that it can be added again.
    if (!unit->outputs.empty())
        return FMOD_ERR_DSP_CONNECTION;
    Unit* top = ChainTop(head);
    // Only the link to the destination is cut; other outputs of the top unit stay. The loop must
    // stop right after Disconnect, which erases from the vector being iterated.
    for (Connection* out : top->outputs)
        if (out->output == destination)
        {
            Disconnect(out);
            break;
        }
    FMOD_RESULT result = Connect(top, unit, connection);
    if (result != FMOD_OK)
    {
        Connect(top, destination, nullptr);
        return result;
    }
    if (destination)
        Connect(unit, destination, nullptr);
    return FMOD_OK;
}

// Cuts every output of the chain's top and then feeds the new destination, so the units added
// above `head` move along with it. A null destination leaves the chain unconnected. The new link
// is a fresh Connection, so a mix set on the old one is not carried over.
void Retarget(Unit* head, Unit* destination)
{
    Unit* top = ChainTop(head);
    while (!top->outputs.empty())
        Disconnect(top->outputs.back());
    if (destination)
        Connect(top, destination, nullptr);
}

// Makes a group with its own head unit but no parent and no connection; the caller has to link the
// head to a destination. A null name becomes an empty one.
GroupState* NewGroup(SystemState& system, const char* name)
{
    GroupState* group = new GroupState();
    group->system = &system;
    group->name = name ? name : "";
    group->head = NewUnit(system, UnitKind::GroupHead);
    // The description starts zeroed and the copy stops one byte short of the field, so the name
    // stays terminated.
    std::strncpy(group->head->description.name, "ChannelGroup", sizeof(group->head->description.name) - 1);
    group->head->group = group;
    system.groups.push_back(group);
    return group;
}

// Needs the system's master group to be set whenever the group is not the master and has no
// parent, because that group's chain ends in the master's head.
Unit* GroupDestination(GroupState* group)
{
    if (group->master)
        return group->system->outputUnit;
    return group->parent ? group->parent->head : group->system->masterGroup->head;
}

// Moves what played into the group, unlinks it from its parent and frees it with its head unit.
// The order matters: channels and children must be retargeted while the old head still exists, and
// the chain's top must be found before the head goes. Callers hold the system's lock.
void DeleteGroup(GroupState* group)
{
    SystemState& system = *group->system;
    GroupState* master = system.masterGroup;
    // Channels and child groups move to the master group, as they would on the device.
    if (master && master != group)
    {
        for (ChannelSlot& slot : system.channels)
            if (slot.inUse && slot.group == group)
            {
                slot.group = master;
                Retarget(slot.head, master->head);
            }
        // The master's list grows while this group's list is read, which works because the two
        // groups were checked to be different.
        for (GroupState* child : group->children)
        {
            child->parent = master;
            master->children.push_back(child);
            Retarget(child->head, master->head);
        }
    }
    else
    {
        // Here the group is the master or there is no master, so the children have nowhere to move
        // and just lose their parent pointer.
        for (GroupState* child : group->children)
            child->parent = nullptr;
    }
    group->children.clear();
    if (group->parent)
    {
        auto& siblings = group->parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), group), siblings.end());
    }
    // Units the owner added stay theirs; only the group's own unit goes.
    Unit* top = ChainTop(group->head);
    // Cuts the chain from its destination. With head, a, b, parent head, this drops the link from
    // b, and DeleteUnit then drops the link from the head to a. The link from a to b survives.
    while (!top->outputs.empty())
        Disconnect(top->outputs.back());
    DeleteUnit(group->head);
    auto& groups = system.groups;
    groups.erase(std::remove(groups.begin(), groups.end(), group), groups.end());
    delete group;
}
} // namespace FMOD::kit

namespace FMOD
{
using namespace kit;

// Opens a method: an injected fault returns before the group is touched or the lock is taken. It
// declares `group` and `guard` in the method's own scope, so the lock is held until the method
// returns. Use it once, as a plain statement at the top. The mutex is recursive, so a callback run
// under it may call the kit again on the same thread.
#define GROUP_ENTRY(call)                                          \
    KIT_FAULT(call);                                               \
    GroupState* group = StateOf(this);                             \
    std::lock_guard<std::recursive_mutex> guard(group->system->lock)

FMOD_RESULT ChannelGroup::release()
{
    KIT_FAULT("ChannelGroup::release");
    GroupState* group = StateOf(this);
    // The master group cannot be released by its user, since groups without a parent play into it.
    if (group->master)
        return FMOD_ERR_INVALID_HANDLE;
    // The guard refers to the system's mutex, not to the group, so it can still unlock after the
    // group is deleted.
    std::lock_guard<std::recursive_mutex> guard(group->system->lock);
    DeleteGroup(group);
    return FMOD_OK;
}

// Stores the value as given, without clamping, and leaves the graph alone.
FMOD_RESULT ChannelGroup::setVolume(float volume)
{
    GROUP_ENTRY("ChannelGroup::setVolume");
    group->volume = volume;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getVolume(float* volume)
{
    GROUP_ENTRY("ChannelGroup::getVolume");
    if (!volume)
        return FMOD_ERR_INVALID_PARAM;
    *volume = group->volume;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::setPaused(bool paused)
{
    GROUP_ENTRY("ChannelGroup::setPaused");
    group->paused = paused;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getPaused(bool* paused)
{
    GROUP_ENTRY("ChannelGroup::getPaused");
    if (!paused)
        return FMOD_ERR_INVALID_PARAM;
    *paused = group->paused;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::setMute(bool mute)
{
    GROUP_ENTRY("ChannelGroup::setMute");
    group->mute = mute;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getMute(bool* mute)
{
    GROUP_ENTRY("ChannelGroup::getMute");
    if (!mute)
        return FMOD_ERR_INVALID_PARAM;
    *mute = group->mute;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::setAudibilityFactor(float factor)
{
    GROUP_ENTRY("ChannelGroup::setAudibilityFactor");
    group->audibilityFactor = factor;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getAudibilityFactor(float* factor)
{
    GROUP_ENTRY("ChannelGroup::getAudibilityFactor");
    if (!factor)
        return FMOD_ERR_INVALID_PARAM;
    *factor = group->audibilityFactor;
    return FMOD_OK;
}

// Moves `child` with its whole unit chain under this group. The parent pointer, the parent's child
// list and the unit connections describe the same tree and have to change together.
FMOD_RESULT ChannelGroup::addGroup(ChannelGroup* child)
{
    GROUP_ENTRY("ChannelGroup::addGroup");
    GroupState* added = child ? StateOf(child) : nullptr;
    if (!added || added == group || added->master || added->system != group->system)
        return FMOD_ERR_INVALID_PARAM;
    // Refuses to put a group under its own descendant. If B is a child of A, B.addGroup(A) walks
    // B, then A, and stops there.
    for (GroupState* ancestor = group; ancestor; ancestor = ancestor->parent)
        if (ancestor == added)
            return FMOD_ERR_INVALID_PARAM;
    // A group sits in one child list at a time, so it leaves the old one first. Adding it again to
    // the same parent moves it to the end of that list.
    if (added->parent)
    {
        auto& siblings = added->parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), added), siblings.end());
    }
    added->parent = group;
    group->children.push_back(added);
    Retarget(added->head, group->head);
    return FMOD_OK;
}

// Gives null, with FMOD_OK, for the master group.
FMOD_RESULT ChannelGroup::getParentGroup(ChannelGroup** parent)
{
    GROUP_ENTRY("ChannelGroup::getParentGroup");
    if (!parent)
        return FMOD_ERR_INVALID_PARAM;
    // A group without a parent of its own plays into the master group.
    *parent = group->master ? nullptr : (group->parent ? group->parent : group->system->masterGroup);
    return FMOD_OK;
}

// Counts the direct entries of the child list. NewGroup alone adds none, so a group that reaches
// the master merely by having no parent is not counted there, although getParentGroup names the
// master for it.
FMOD_RESULT ChannelGroup::getNumGroups(int* count)
{
    GROUP_ENTRY("ChannelGroup::getNumGroups");
    if (!count)
        return FMOD_ERR_INVALID_PARAM;
    *count = int(group->children.size());
    return FMOD_OK;
}

// Indices follow the order of adding and shift down when an earlier child leaves, so they are not
// lasting identifiers.
FMOD_RESULT ChannelGroup::getGroup(int index, ChannelGroup** child)
{
    GROUP_ENTRY("ChannelGroup::getGroup");
    if (!child || index < 0 || index >= int(group->children.size()))
        return FMOD_ERR_INVALID_PARAM;
    *child = group->children[size_t(index)];
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::addDSP(DSP* dsp, DSPConnection** connection)
{
    GROUP_ENTRY("ChannelGroup::addDSP");
    if (!dsp || StateOf(dsp)->system != group->system)
        return FMOD_ERR_INVALID_PARAM;
    // Stays null if the insertion fails, so the caller's pointer is then cleared. The parameter
    // check above returns earlier and leaves that pointer as it was.
    Connection* made = nullptr;
    FMOD_RESULT result = InsertAtTop(group->head, GroupDestination(group), StateOf(dsp), &made);
    if (connection)
        *connection = made;
    return result;
}

// The head is the group's own unit at the start of the chain, where its channels and child groups
// come in. Units added later go above it and do not change the answer.
FMOD_RESULT ChannelGroup::getDSPHead(DSP** dsp)
{
    GROUP_ENTRY("ChannelGroup::getDSPHead");
    if (!dsp)
        return FMOD_ERR_INVALID_PARAM;
    *dsp = group->head;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getName(char* name, int length)
{
    GROUP_ENTRY("ChannelGroup::getName");
    CopyText(name, length, group->name);
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getNumChannels(int* count)
{
    GROUP_ENTRY("ChannelGroup::getNumChannels");
    if (!count)
        return FMOD_ERR_INVALID_PARAM;
    int n = 0;
    // Groups keep no list of channels, so every slot is scanned. Channels of child groups are not
    // included.
    for (const ChannelSlot& slot : group->system->channels)
        n += slot.inUse && slot.group == group;
    *count = n;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::setUserData(void* data)
{
    GROUP_ENTRY("ChannelGroup::setUserData");
    group->userData = data;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getUserData(void** data)
{
    GROUP_ENTRY("ChannelGroup::getUserData");
    if (!data)
        return FMOD_ERR_INVALID_PARAM;
    *data = group->userData;
    return FMOD_OK;
}

// Does for units what GROUP_ENTRY does for groups, declaring `unit` and `guard`.
#define UNIT_ENTRY(call)                                           \
    KIT_FAULT(call);                                               \
    Unit* unit = StateOf(this);                                    \
    std::lock_guard<std::recursive_mutex> guard(unit->system->lock)

// Ends the unit's life. Its neighbours are left unjoined; remove() is the call that closes the
// gap. Heads and the output unit are refused, because groups, channels and the system hold
// pointers to them.
FMOD_RESULT DSP::release()
{
    UNIT_ENTRY("DSP::release");
    if (unit->kind == UnitKind::GroupHead || unit->kind == UnitKind::ChannelHead || unit->kind == UnitKind::Output)
        return FMOD_ERR_INVALID_HANDLE;
    // A unit a channel plays ends that channel.
    for (ChannelSlot& slot : unit->system->channels)
        if (slot.inUse && slot.playedUnit == unit)
            unit->system->StopChannel(slot);
    // The callback must run before DeleteUnit, since it receives the state stored inside the unit.
    // Its result is ignored and the unit goes either way.
    if (unit->description.release)
        unit->description.release(&unit->state);
    DeleteUnit(unit);
    return FMOD_OK;
}

// Sound flows from `target` into this unit, so `target` is the first argument of Connect. A
// connection that would close a loop gives FMOD_ERR_DSP_CONNECTION and sets the caller's
// connection pointer to null.
FMOD_RESULT DSP::addInput(DSP* target, DSPConnection** connection)
{
    UNIT_ENTRY("DSP::addInput");
    if (!target || StateOf(target)->system != unit->system)
        return FMOD_ERR_INVALID_PARAM;
    Connection* made = nullptr;
    FMOD_RESULT result = Connect(StateOf(target), unit, &made);
    if (connection)
        *connection = made;
    return result;
}

// Cuts the links to `target` in both directions, or every link when `target` is null. Finding none
// is still FMOD_OK.
FMOD_RESULT DSP::disconnectFrom(DSP* target)
{
    UNIT_ENTRY("DSP::disconnectFrom");
    Unit* other = target ? StateOf(target) : nullptr;
    // Counts down because Disconnect erases entry i: what moves into its place was already
    // checked. The test comes before the decrement takes effect in the body, so the unsigned index
    // is never used after passing zero.
    for (size_t i = unit->inputs.size(); i-- > 0;)
        if (!other || unit->inputs[i]->input == other)
            Disconnect(unit->inputs[i]);
    for (size_t i = unit->outputs.size(); i-- > 0;)
        if (!other || unit->outputs[i]->output == other)
            Disconnect(unit->outputs[i]);
    return FMOD_OK;
}

FMOD_RESULT DSP::disconnectAll(bool inputs, bool outputs)
{
    UNIT_ENTRY("DSP::disconnectAll");
    while (inputs && !unit->inputs.empty())
        Disconnect(unit->inputs.back());
    while (outputs && !unit->outputs.empty())
        Disconnect(unit->outputs.back());
    return FMOD_OK;
}

// Takes the unit out of the graph but keeps it alive, joining its former inputs to its former
// outputs so that sound still passes.
FMOD_RESULT DSP::remove()
{
    UNIT_ENTRY("DSP::remove");
    if (unit->kind != UnitKind::Custom && unit->kind != UnitKind::Mixer)
        return FMOD_ERR_INVALID_PARAM;
    // The neighbours are noted first, because disconnecting empties the lists and frees the
    // connections they would be read from.
    std::vector<Unit*> from;
    std::vector<Unit*> to;
    for (Connection* connection : unit->inputs)
        from.push_back(connection->input);
    for (Connection* connection : unit->outputs)
        to.push_back(connection->output);
    while (!unit->inputs.empty())
        Disconnect(unit->inputs.back());
    while (!unit->outputs.empty())
        Disconnect(unit->outputs.back());
    // Joins each input to each output: a unit within a chain leaves one link, while one with two
    // inputs and two outputs leaves four. With no inputs or no outputs, nothing is joined. The new
    // links start at a mix of 1.
    for (Unit* input : from)
        for (Unit* output : to)
            Connect(input, output, nullptr);
    return FMOD_OK;
}

FMOD_RESULT DSP::getNumInputs(int* count)
{
    UNIT_ENTRY("DSP::getNumInputs");
    if (!count)
        return FMOD_ERR_INVALID_PARAM;
    *count = int(unit->inputs.size());
    return FMOD_OK;
}

FMOD_RESULT DSP::getNumOutputs(int* count)
{
    UNIT_ENTRY("DSP::getNumOutputs");
    if (!count)
        return FMOD_ERR_INVALID_PARAM;
    *count = int(unit->outputs.size());
    return FMOD_OK;
}

// Either result pointer may be null when the caller wants just the other. The connection handed
// out lives only until the two units are disconnected.
FMOD_RESULT DSP::getInput(int index, DSP** input, DSPConnection** connection)
{
    UNIT_ENTRY("DSP::getInput");
    if (index < 0 || index >= int(unit->inputs.size()))
        return FMOD_ERR_INVALID_PARAM;
    Connection* found = unit->inputs[size_t(index)];
    if (input)
        *input = found->input;
    if (connection)
        *connection = found;
    return FMOD_OK;
}

FMOD_RESULT DSP::getOutput(int index, DSP** output, DSPConnection** connection)
{
    UNIT_ENTRY("DSP::getOutput");
    if (index < 0 || index >= int(unit->outputs.size()))
        return FMOD_ERR_INVALID_PARAM;
    Connection* found = unit->outputs[size_t(index)];
    if (output)
        *output = found->output;
    if (connection)
        *connection = found;
    return FMOD_OK;
}

FMOD_RESULT DSP::setActive(bool active)
{
    UNIT_ENTRY("DSP::setActive");
    unit->active = active;
    return FMOD_OK;
}

FMOD_RESULT DSP::getActive(bool* active)
{
    UNIT_ENTRY("DSP::getActive");
    if (!active)
        return FMOD_ERR_INVALID_PARAM;
    *active = unit->active;
    return FMOD_OK;
}

FMOD_RESULT DSP::setBypass(bool bypass)
{
    UNIT_ENTRY("DSP::setBypass");
    unit->bypass = bypass;
    return FMOD_OK;
}

FMOD_RESULT DSP::getBypass(bool* bypass)
{
    UNIT_ENTRY("DSP::getBypass");
    if (!bypass)
        return FMOD_ERR_INVALID_PARAM;
    *bypass = unit->bypass;
    return FMOD_OK;
}

// A unit whose description has no reset callback has nothing to do and reports success.
FMOD_RESULT DSP::reset()
{
    UNIT_ENTRY("DSP::reset");
    return unit->description.reset ? unit->description.reset(&unit->state) : FMOD_OK;
}

// Both limits are allowed values: with a range of 0 to 1, 1 is accepted and 1.5 is refused, not
// clamped. `parameters` is indexed like `parameterDescriptions`, so the two vectors must have the
// same length.
FMOD_RESULT DSP::setParameter(int index, float value)
{
    UNIT_ENTRY("DSP::setParameter");
    if (index < 0 || index >= int(unit->parameterDescriptions.size()))
        return FMOD_ERR_INVALID_PARAM;
    const FMOD_DSP_PARAMETERDESC& description = unit->parameterDescriptions[size_t(index)];
    if (value < description.min || value > description.max)
        return FMOD_ERR_INVALID_PARAM;
    if (unit->description.setparameter)
    {
        // The unit's callback decides first. The value is stored only once it accepts, so
        // `parameters` keeps the last accepted value after a failure.
        FMOD_RESULT result = unit->description.setparameter(&unit->state, index, value);
        if (result != FMOD_OK)
            return result;
    }
    unit->parameters[size_t(index)] = value;
    return FMOD_OK;
}

// Starts from the stored value and lets the unit's callback replace it and supply a text. Without
// a callback the text is empty. If the callback fails, neither `value` nor `text` is written.
FMOD_RESULT DSP::getParameter(int index, float* value, char* text, int textLength)
{
    UNIT_ENTRY("DSP::getParameter");
    if (index < 0 || index >= int(unit->parameterDescriptions.size()))
        return FMOD_ERR_INVALID_PARAM;
    float result = unit->parameters[size_t(index)];
    // The callback writes its text here, not into the caller's buffer, so it has 32 bytes
    // including the terminator; CopyText then cuts the text to the caller's length.
    char valueText[32] = {};
    if (unit->description.getparameter)
    {
        FMOD_RESULT answer = unit->description.getparameter(&unit->state, index, &result, valueText);
        if (answer != FMOD_OK)
            return answer;
    }
    if (value)
        *value = result;
    CopyText(text, textLength, valueText);
    return FMOD_OK;
}

FMOD_RESULT DSP::getNumParameters(int* count)
{
    UNIT_ENTRY("DSP::getNumParameters");
    if (!count)
        return FMOD_ERR_INVALID_PARAM;
    *count = int(unit->parameterDescriptions.size());
    return FMOD_OK;
}

FMOD_RESULT DSP::getInfo(char* name, unsigned int* version, int* channels, int* configwidth, int* configheight)
{
    UNIT_ENTRY("DSP::getInfo");
    if (name)
    {
        // The name field holds at most 32 characters; callers give 32 bytes or more.
        std::memcpy(name, unit->description.name, sizeof(unit->description.name));
    }
    if (version)
        *version = unit->description.version;
    if (channels)
        *channels = unit->description.channels;
    if (configwidth)
        *configwidth = unit->description.configwidth;
    if (configheight)
        *configheight = unit->description.configheight;
    return FMOD_OK;
}

FMOD_RESULT DSP::setUserData(void* data)
{
    UNIT_ENTRY("DSP::setUserData");
    unit->userData = data;
    return FMOD_OK;
}

FMOD_RESULT DSP::getUserData(void** data)
{
    UNIT_ENTRY("DSP::getUserData");
    if (!data)
        return FMOD_ERR_INVALID_PARAM;
    *data = unit->userData;
    return FMOD_OK;
}

// Takes no lock: Connect sets both ends before handing out the connection, and nothing here
// changes them afterwards. The handle must still be connected, as Disconnect frees the object.
FMOD_RESULT DSPConnection::getInput(DSP** input)
{
    KIT_FAULT("DSPConnection::getInput");
    if (!input)
        return FMOD_ERR_INVALID_PARAM;
    *input = StateOf(this)->input;
    return FMOD_OK;
}

FMOD_RESULT DSPConnection::getOutput(DSP** output)
{
    KIT_FAULT("DSPConnection::getOutput");
    if (!output)
        return FMOD_ERR_INVALID_PARAM;
    *output = StateOf(this)->output;
    return FMOD_OK;
}

FMOD_RESULT DSPConnection::setMix(float volume)
{
    KIT_FAULT("DSPConnection::setMix");
    Connection* connection = StateOf(this);
    // A connection has no system pointer of its own, so the lock is reached through its input
    // unit.
    std::lock_guard<std::recursive_mutex> guard(connection->input->system->lock);
    // The mix belongs to this one connection, so it is lost when Retarget, InsertAtTop or
    // DSP::remove replaces the link.
    connection->mix = volume;
    return FMOD_OK;
}

FMOD_RESULT DSPConnection::getMix(float* volume)
{
    KIT_FAULT("DSPConnection::getMix");
    if (!volume)
        return FMOD_ERR_INVALID_PARAM;
    Connection* connection = StateOf(this);
    std::lock_guard<std::recursive_mutex> guard(connection->input->system->lock);
    *volume = connection->mix;
    return FMOD_OK;
}
} // namespace FMOD
