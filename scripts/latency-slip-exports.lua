-- Run by scripts/latency-slip-hunt.sh in ardour-lua on the dummy audio back end: loads one
-- saved session and exports it again and again in this one process, as a user exporting a
-- session several times does, each export to <name>-s<k>.wav.
--
-- Arguments: the session's folder, its name, the exports' folder, the range in samples,
-- the first export's number and the last's. Around each export it writes, on the standard
-- error (unbuffered, so that a hung export is seen as one), "EXPORT <k> start <us>" and
-- "EXPORT <k> done <us>" or "EXPORT <k> failed <us>", the times Ardour's monotonic clock
-- (the plug-ins' steady clock); "LOADED" once the session is open, "DONE" at the end.
local dir, name, exportDir, samples, first, last = arg[1], arg[2], arg[3], tonumber (arg[4]), tonumber (arg[5]), tonumber (arg[6])
local wavPreset = "75969a1c-3133-4694-864b-a1fa50e43348" -- Ardour's "WAV @ session-rate"

local function say (...)
	io.stderr:write (table.concat ({ ... }, " ") .. "\n")
end

AudioEngine:set_backend ("None (Dummy)", "", "")
if not load_session (dir, name) then
	say ("LOAD failed")
	return
end
say ("LOADED")
for k = first, last do
	say ("EXPORT", k, "start", ARDOUR.LuaAPI.monotonic_time ())
	local export = Session:simple_export ()
	export:set_name (name .. "-s" .. k)
	export:set_folder (exportDir)
	export:set_range (0, samples)
	local exported = export:set_preset (wavPreset) and export:check_outputs () and export:run_export ()
	say ("EXPORT", k, exported and "done" or "failed", ARDOUR.LuaAPI.monotonic_time ())
end
close_session ()
say ("DONE")
