-- Run by ArdourSessionsTest in ardour-lua on the dummy audio back end (no sound card, no
-- display): a guitarist's session per row, with one track, the plug-in on it and a chord on
-- the track; then a control set and the session saved at once, and reopened. The test
-- renders the snapshots with ardour-export, as a user's export does (Ardour 7.3's own
-- export from this tool overruns an audio buffer now and then, which aborts it when the
-- session closes, whichever plug-in plays).
--
-- Arguments: the rows file, a folder for the sessions, the chord (a mono WAV) and its length
-- in samples. A row is one line:
--   id|LV2 or VST3|plug-in name|track inputs|strict I/O 0 or 1|control name|value to set
-- Each row prints lines starting "ROW <id>": "loaded <inputs> <outputs>" (the plug-in's
-- configured audio ports, after reopening), "read <value>" (the control after the set,
-- the save and a second reopening) and "error <what>". The reopened session is saved as the
-- snapshot "default" before the change, and the twice reopened one as "reopened". The
-- script ends with "DONE".
local rowsFile, sessionsDir, chord, chordSamples = arg[1], arg[2], arg[3], tonumber (arg[4])

local rate = 48000
local superclock = 282240000 -- Ardour 7's positions per second
local tailSamples = rate // 4 -- room for the chain's latency and a short decay
local trackName = "Gtr"

local function report (id, ...)
	print (table.concat ({ "ROW", id, ... }, " "))
end

local function readFile (path, mode)
	local file = assert (io.open (path, mode or "r"))
	local text = file:read ("a")
	file:close ()
	return text
end

local function writeFile (path, text, mode)
	local file = assert (io.open (path, mode or "w"))
	file:write (text)
	file:close ()
end

local function pluginTypeOf (format)
	return format == "VST3" and ARDOUR.PluginType.VST3 or ARDOUR.PluginType.LV2
end

local function findPlugin (name, format)
	local wanted = pluginTypeOf (format)
	for info in ARDOUR.LuaAPI.list_plugins ():iter () do
		if info.type == wanted and info.name == name then return info.unique_id end
	end
	return nil
end

local function controlNamed (processor, name)
	local automatable = processor:to_automatable ()
	for parameter in automatable:all_automatable_params ():iter () do
		local control = automatable:automation_control (parameter, false)
		if not control:isnil () and control:name () == name then return control end
	end
	return nil
end

-- Headless Ardour cannot import audio: the chord goes into the saved session as a source,
-- a region on the track's playlist and the session range, as Ardour itself writes them.
local function putChordOnTrack (dir, name)
	local folder = dir:match ("([^/]+)$")
	writeFile (dir .. "/interchange/" .. folder .. "/audiofiles/chord.wav", readFile (chord, "rb"), "wb")
	local path = dir .. "/" .. name .. ".ardour"
	local text = readFile (path)
	local length = chordSamples * superclock // rate
	local range = (chordSamples + tailSamples) * superclock // rate
	local region = string.format ('muted="0" opaque="1" locked="0" video-locked="0" automatic="0" import="0" external="0" '
		.. 'sync-marked="0" left-of-split="0" right-of-split="0" hidden="0" position-locked="0" valid-transients="0" '
		.. 'start="a0" length="a%d@a0" sync-position="a0" ancestral-start="a0" ancestral-length="a0@a0" stretch="1" '
		.. 'shift="1" layering-index="0" envelope-active="0" default-fade-in="0" default-fade-out="0" fade-in-active="1" '
		.. 'fade-out-active="1" scale-amplitude="1" type="audio" first-edit="nothing" source-0="900001" '
		.. 'master-source-0="900001" channels="1"', length)
	local replaced = 0
	local function swap (pattern, replacement)
		local n
		text, n = text:gsub (pattern, replacement, 1)
		replaced = replaced + n
	end
	swap ("<Sources/>", '<Sources><Source name="chord.wav" type="audio" flags="" id="900001" captured-for="" channel="0" '
		.. 'origin="" gain="1"/></Sources>')
	swap ("<Regions/>", '<Regions><Region name="chord" whole-file="1" id="900002" ' .. region .. '/></Regions>')
	swap ("<Locations/>", string.format ('<Locations><Location id="900004" name="session" start="a0" end="a%d" '
		.. 'flags="IsSessionRange" locked="0" timestamp="1" cue="0"/></Locations>', range))
	swap ('(<Playlist id="%d+" name="' .. trackName .. '" type="audio"[^>]*)/>', function (head)
		return head .. '><Region name="chord.1" whole-file="0" id="900003" ' .. region .. '/></Playlist>'
	end)
	writeFile (path, text)
	return replaced == 4
end

-- The reopened session's plug-in: nil when Ardour left a stand-in for one it could not load.
local function reopenedPlugin (dir, name)
	if not load_session (dir, name) then return nil end
	local processor = Session:route_by_name (trackName):nth_plugin (0)
	if processor:isnil () or processor:to_insert ():isnil () then return nil end
	return processor
end

local function runRow (id, format, pluginName, inputs, strict, controlName, value)
	local dir = sessionsDir .. "/" .. id
	if not create_session (dir, id, rate) then return "no new session" end
	-- Ardour's plug-in list exists once a session does.
	local uid = findPlugin (pluginName, format)
	if not uid then close_session (); return "Ardour does not list the " .. format .. " plug-in " .. pluginName end
	local track = Session:new_audio_track (inputs, 2, nil, 1, trackName, ARDOUR.PresentationInfo.max_order,
	                                        ARDOUR.TrackMode.Normal, true):front ()
	track:set_strict_io (strict)
	local plugin = ARDOUR.LuaAPI.new_plugin (Session, uid, pluginTypeOf (format), "")
	if plugin:isnil () then close_session (); return "the plug-in does not instantiate" end
	track:add_processor_by_index (plugin, 0, nil, true)
	Session:save_state ("", false, false, false, false, false)
	close_session ()
	if not putChordOnTrack (dir, id) then return "the chord could not be put on the track" end

	local reopened = reopenedPlugin (dir, id)
	if not reopened then close_session (); return "the reopened session has no plug-in" end
	local insert = reopened:to_insert ()
	report (id, "loaded", insert:input_streams ():n_audio (), insert:output_streams ():n_audio ())
	Session:save_state ("default", false, false, false, false, false)

	-- The user's change and the save with no pause between: a script, or a quick hand.
	local control = controlNamed (reopened, controlName)
	if not control then close_session (); return "no control named " .. controlName end
	control:set_value (value, PBD.GroupControlDisposition.NoGroup)
	Session:save_state ("", false, false, false, false, false)
	close_session ()

	reopened = reopenedPlugin (dir, id)
	if not reopened then close_session (); return "the session saved after the change has no plug-in" end
	control = controlNamed (reopened, controlName)
	report (id, "read", control and string.format ("%.6g", control:get_value ()) or "none")
	-- What the reopened plug-in holds, as a snapshot beside the session.
	Session:save_state ("reopened", false, false, false, false, false)
	close_session ()
	return nil
end

AudioEngine:set_backend ("None (Dummy)", "", "")
for line in io.lines (rowsFile) do
	local id, format, name, inputs, strict, control, value = line:match ("^([^|]+)|([^|]+)|([^|]+)|(%d)|(%d)|([^|]+)|([^|]+)$")
	if id then
		local failure = runRow (id, format, name, tonumber (inputs), strict == "1", control, tonumber (value))
		if failure then report (id, "error", failure) end
	end
end
print ("DONE")
