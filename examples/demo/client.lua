-- Read by the host before the game starts: how many clients may run at once
-- on this machine, and what a client that is turned away tells the player.
client_num = 2
notice_str = "It's not allowed to open anymore games."
