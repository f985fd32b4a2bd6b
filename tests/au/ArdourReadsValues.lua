-- Run by ArdourValuesTest.sh in ardour-lua: arguments are a session folder and LV2 plug-in
-- URIs. Each plug-in goes on a mono track of a new session on the dummy back end; with the
-- transport rolling, every control Ardour lists must read the plug-in's default; a value
-- set through Ardour must read back after the session is saved, closed and loaded again.
local dir = arg[1]
local uris = {}
for i = 2, #arg do uris[#uris + 1] = arg[i] end

local failures = 0
local function expect (ok, what)
	if not ok then
		print ("FAIL: " .. what)
		failures = failures + 1
	end
end

local function near (a, b)
	return math.abs (a - b) <= 1e-5 * math.max (1, math.abs (b))
end

local function controls (processor)
	local list = {}
	for parameter in processor:to_automatable ():all_automatable_params ():iter () do
		list[#list + 1] = { parameter = parameter, control = processor:to_automatable ():automation_control (parameter, false) }
	end
	return list
end

local function roll (session, seconds)
	session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
	ARDOUR.LuaAPI.usleep (math.floor (seconds * 1e6))
	session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
	ARDOUR.LuaAPI.usleep (200000)
end

-- The user's setting: a ceiling of -2.4 dB (default -0.3, range -3..-0.1).
local ceilingName, ceilingSet = "Limiter Ceiling", -2.4

AudioEngine:set_backend ("None (Dummy)", "", "")
local session = create_session (dir, "values", 48000)
assert (session, "no session")

for index, uri in ipairs (uris) do
	local tracks = session:new_audio_track (1, 2, nil, 1, "track" .. index, ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
	local plugin = ARDOUR.LuaAPI.new_plugin (session, uri, ARDOUR.PluginType.LV2, "")
	expect (not plugin:isnil (), uri .. ": Ardour cannot load it")
	if not plugin:isnil () then
		tracks:front ():add_processor_by_index (plugin, 0, nil, true)
	end
end
roll (session, 1.0)

for index, uri in ipairs (uris) do
	local route = session:route_by_name ("track" .. index)
	local plugin = route:nth_plugin (0)
	local ports, ceiling = 0, nil
	for _, entry in ipairs (controls (plugin)) do
		local control, parameter = entry.control, entry.parameter
		-- A patch property (Ardour's "property-<URI>" control) never shows the plug-in's value.
		expect (parameter:type () == ARDOUR.AutomationType.PluginAutomation,
		        uri .. ": " .. control:name () .. " is no port, and Ardour does not read its value")
		if parameter:type () == ARDOUR.AutomationType.PluginAutomation then
			ports = ports + 1
			local value, default = control:get_value (), control:desc ().normal
			expect (near (value, default), string.format ("%s: %s reads %g, its default is %g", uri, control:name (), value, default))
			if control:name () == ceilingName then ceiling = control end
		end
	end
	expect (ports > 2, uri .. ": Ardour lists no parameter ports")
	expect (ceiling ~= nil and near (ceiling:get_value (), -0.3), uri .. ": no ceiling reading -0.3")
	if ceiling then ceiling:set_value (ceilingSet, PBD.GroupControlDisposition.NoGroup) end
end
roll (session, 0.5)
session:save_state ("", false, false, false, false, false)
close_session ()

session = load_session (dir, "values")
assert (session, "the saved session does not load")
roll (session, 0.5)
for index, uri in ipairs (uris) do
	local plugin = session:route_by_name ("track" .. index):nth_plugin (0)
	local found = false
	for _, entry in ipairs (controls (plugin)) do
		if entry.control:name () == ceilingName then
			found = true
			local value = entry.control:get_value ()
			expect (near (value, ceilingSet), string.format ("%s: after reloading, the ceiling reads %g, not %g", uri, value, ceilingSet))
		end
	end
	expect (found, uri .. ": no ceiling after reloading")
end
close_session ()

print (failures == 0 and "PASS" or ("FAILED: " .. failures))
